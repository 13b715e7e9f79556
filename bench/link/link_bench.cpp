// Link throughput: stream frames through the parser and the dispatcher, and the console's share of a
// read-all against the simulated device with no reply delay (identity query to the last block of
// image A).
#include "framework/message_ids.h"
#include "framework/message_target.h"
#include "link/device_commands.h"
#include "link/device_link.h"
#include "link/image_reads.h"
#include "model/device_info.h"
#include "tests/support/process_state.h"
#include "model/param_images.h"
#include "sim/simulated_device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace {

// Stands in for the main dialog: runs WM_LINK_APPLY closures at once and counts the rest.
class CountingTarget : public IMessageTarget {
  public:
    // Measures how fast device replies pass through the link, both from a prepared byte stream and
    // from a simulated device. CountingTarget stands in for the dialog: it runs WM_LINK_APPLY
    // closures on the spot and counts every other message under a mutex, waking waiters on each
    // count. The stream benchmark frames a whole image A block by block, feeds it byte by byte to
    // CStreamParser and hands each finished payload to DispatchReply. The device benchmark
    // connects over a USB backend or loopback TCP and waits on those counts for each reply.
    LRESULT Send(unsigned msg, WPARAM, LPARAM lParam) override {
        // The lParam is read as a pointer to a std::function<void()>, which is called before Send
        // returns; these messages are never counted.
        if (msg == WM_LINK_APPLY) {
            (*reinterpret_cast<std::function<void()>*>(lParam))();
            return 0;
        }
        Count(msg);
        return 0;
    }
    // Posted messages are only counted, never run.
    void Post(unsigned msg, WPARAM, LPARAM) override { Count(msg); }

    int Seen(unsigned msg) {
        std::lock_guard lock(m_mutex);
        // operator[] inserts a zero for a message not yet seen, so Seen returns 0 before its first
        // arrival.
        return m_counts[msg];
    }
    bool WaitFor(unsigned msg, int count) {
        std::unique_lock lock(m_mutex);
        // Returns false if the count is still short after 30 seconds; the predicate is checked
        // again on every notify.
        return m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return m_counts[msg] >= count; });
    }

  private:
    void Count(unsigned msg) {
        std::lock_guard lock(m_mutex);
        ++m_counts[msg];
        // Waiters for different messages share one condition variable, so all of them are woken.
        m_cv.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<unsigned, int> m_counts;
};

void BM_StreamParserAndDispatcher(benchmark::State& state) {
    ResetProcessState();
    g_imageAReads.Await(true); // the blocks are stored, as during a read-all
    g_modelClass = 4;
    g_firmwareDate = 210416;
    CountingTarget target;
    CDeviceLink link(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, &target);
    // One whole image A as the device streams it: 99 block frames.
    std::vector<std::uint8_t> stream;
    const int size = GetImageASize();
    constexpr int kBlock = static_cast<int>(kImageABlockSize);
    // Blocks continue while b * kBlock is below size, and the last one is shorter: for a size of
    // 150 and a block of 64, the lengths are 64, 64 and 22.
    for (int b = 0; b * kBlock < size; ++b) {
        std::uint8_t payload[2 + kImageABlockSize] = {kReplyImageABlock, static_cast<std::uint8_t>(b)};
        const int len = std::min(kBlock, size - b * kBlock);
        for (int i = 0; i < len; ++i)
            payload[2 + i] = static_cast<std::uint8_t>(b + i);
        std::uint8_t frame[kStreamFrameMax];
        const std::size_t n = BuildStreamFrameFromDevice(frame, std::span(payload, 2 + len));
        stream.insert(stream.end(), frame, frame + n);
    }
    const int frames = ImageABlockCount(size);
    // One parser serves every pass, and the stream ends on a frame boundary, so each pass begins
    // right after the previous pass's last frame.
    CStreamParser parser(CStreamParser::Direction::FromDevice);
    for (auto _ : state) {
        g_imageAReads.Asked(); // each image answers a read
        for (std::uint8_t byte : stream)
            if (parser.Feed(byte))
                link.DispatchReply(parser.Payload(), LinkKind::Stream);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
    ResetProcessState();
}
BENCHMARK(BM_StreamParserAndDispatcher);

void BM_IdentityToLastBlockOfImageA(benchmark::State& state) {
    const bool usb = state.range(0) == 1;
    ResetProcessState();
    g_imageAReads.Await(true);
    SimConfig config;
    config.modelClass = 4;
    config.firmwareDate = 210416;
    CSimulatedDevice sim(config);
    // Declared before link, so the backend that link points to is destroyed after it.
    std::unique_ptr<HidBackend> backend;
    LinkConfig lc;
    lc.searchPauseMs = 20;
    if (usb) {
        backend = sim.MakeHidBackend();
        lc.useTcp = false;
    } else {
        if (!sim.StartTcp()) {
            state.SkipWithError("the simulated device cannot listen on loopback");
            return;
        }
        lc.port = sim.Port();
        lc.host = "127.0.0.1";
        lc.useUsb = false;
    }
    CountingTarget target;
    CDeviceLink link(backend.get(), lc, &target);
    link.Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits up to 30 seconds for either USB or the socket to come up; on timeout the loop goes on
    // without an error.
    while (g_usbConnected == 0 && link.SocketState() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto _ : state) {
        g_deviceIdentified = 0; // each round is the first identity of a link
        // Counts are read before sending, so the waits below need one reply newer than any already
        // seen.
        const int identified = target.Seen(WM_DEVICE_IDENTIFIED);
        const int imageA = target.Seen(WM_IMAGE_A_RECEIVED);
        SendIdentityQuery();
        if (!target.WaitFor(WM_DEVICE_IDENTIFIED, identified + 1)) {
            state.SkipWithError("no identity reply");
            break;
        }
        SendReadImageA(kReadCurrentSetup);
        if (!target.WaitFor(WM_IMAGE_A_RECEIVED, imageA + 1)) {
            state.SkipWithError("image A did not arrive");
            break;
        }
    }
    link.Stop();
    ResetProcessState();
}
// Measured in real time because this thread sleeps in WaitFor while the replies arrive.
BENCHMARK(BM_IdentityToLastBlockOfImageA)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("usb")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
