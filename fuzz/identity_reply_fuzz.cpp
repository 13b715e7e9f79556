// Identity replies: the reply as the dispatcher takes it (its text shown in the chosen code page),
// the decoding of model, family and firmware date, and the read-all it starts, which must ask for the
// image size of a real model. Input: a code-page byte, then the reply payload.

#include "fuzz/fuzz_support.h"
#include "fuzz/reply_harness.h"

#include "link/device_identity.h"
#include "link/link_state.h"
#include "model/device_info.h"
#include "model/param_images.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::uint8_t codePage = in.Byte();
    const auto payload = in.Rest();

    // Any text, of any length.
    const DeviceIdentity id =
        DecodeIdentityText(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
    FUZZ_CHECK(id.modelClass >= 0 && id.modelClass <= 4);
    FUZZ_CHECK(id.modelPlus == 0 || (id.modelPlus == 1 && id.modelClass == 1));
    FUZZ_CHECK(id.modelFamily == 0 || id.modelFamily == 1);
    FUZZ_CHECK(id.firmwareDate >= 0 && id.firmwareDate <= 999999);
    FUZZ_CHECK(id.delayStepCount == 600 || id.delayStepCount == 850);

    // The reply through the dispatcher, then one poll tick: an identified device is read at once.
    CReplyHarness console(0, codePage, false);
    int blocksAsked = -1;
    console.onCommand = [&](std::span<const std::uint8_t> command) {
        if (command[0] == 0x0F && command.size() == 3 && command[2] == 0xFF)
            blocksAsked = command[1];
    };
    console.Reply(payload);
    if (g_deviceIdentified.load() == 1) {
        const int sizeA = GetImageASize();
        FUZZ_CHECK(sizeA == 1579 || sizeA == 2371 || sizeA == 3163);
        FUZZ_CHECK(blocksAsked == (sizeA + 31) / 32);
    }
    return 0;
}
