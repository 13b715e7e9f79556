// How the reply dispatchers hand received data to the UI thread of a real window.
#include "framework/framework.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/device_link.h"
#include "link/image_reads.h"
#include "link/link_state.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/param_images.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace {

// Image blocks reach the UI thread without a round trip each: the dispatcher queues every block with
// its bytes and goes on, and the announcement of the whole image, a Send, runs after all of them.
TEST(LinkHandOver, ImageBlocksAreQueuedInOrderAndStoredBeforeTheImageIsAnnounced) {
    TestApp();
    ResetModelState();
    ResetLinkState();
    g_imageAReads.Asked(); // as a read-all asks for it
    g_imageAReads.Await(true);
    g_modelClass = 4;
    g_firmwareDate = 210416;
    const int size = GetImageASize();
    const int count = (size + 31) / 32;
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        expected[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 3);

    CDialogEx wnd(0);
    wnd.MapMessage(WM_LINK_APPLY, [](WPARAM, LPARAM l) -> LRESULT {
        (*reinterpret_cast<const std::function<void()>*>(l))();
        return 0;
    });
    bool announced = false, storedWhenAnnounced = false;
    wnd.MapMessage(WM_IMAGE_A_RECEIVED, [&](WPARAM, LPARAM) -> LRESULT {
        announced = true;
        storedWhenAnnounced = std::memcmp(g_imageA, expected.data(), expected.size()) == 0 &&
                              std::memcmp(g_imageAShadow, expected.data(), expected.size()) == 0;
        return 0;
    });
    auto target = wnd.GetHandle();
    CDeviceLink link(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, target.get());

    std::promise<void> lastBlockReached;
    std::thread worker([&] {
        for (int b = 0; b < count; ++b) {
            if (b == count - 1)
                lastBlockReached.set_value();
            std::uint8_t payload[34] = {0x04, static_cast<std::uint8_t>(b)};
            const int len = std::min(32, size - b * 32);
            std::memcpy(payload + 2, expected.data() + b * 32, static_cast<std::size_t>(len));
            link.DispatchReply(std::span(payload, static_cast<std::size_t>(2 + len)), LinkKind::Stream);
        }
    });
    // The UI thread runs no loop meanwhile: the worker gets to the last block on its own.
    const bool noRoundTrip =
        lastBlockReached.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(ProcessEventsUntil([&] { return announced; }));
    worker.join();
    EXPECT_TRUE(noRoundTrip);
    EXPECT_TRUE(storedWhenAnnounced);
    EXPECT_EQ(g_progress.load(), 1000);
    ResetModelState();
    ResetLinkState();
}

} // namespace
