// Input reports as hidapi hands them over (without the report id, up to 64 bytes, sometimes fewer):
// the receive ring, the report parser, the reply dispatcher and, behind it, the read-all and the
// transfers. Input: a set-up byte and a code-page byte (see CReplyHarness), then reads, each a length
// byte (taken modulo 65) and that many bytes.

#include "fuzz/fuzz_support.h"
#include "fuzz/reply_harness.h"

#include "link/frame_codec.h"
#include "link/link_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::uint8_t setup = in.Byte();
    const std::uint8_t codePage = in.Byte();
    CReplyHarness console(setup, codePage, true);
    while (!in.Rest().empty()) {
        const auto read = in.Take(in.Byte() % kUsbReportSize);
        if (read.empty())
            continue; // a read that timed out
        // As the receiver and the reply thread pass a report along (the ring's slots are reused).
        EnqueueUsbInputReport(read.data(), read.size());
        g_usbRxRing.ConsumeOne([&](std::span<const std::uint8_t> report) {
            const auto payload = ParseUsbReport(report);
            if (!payload.empty()) {
                // N, the payload and the sum all came with this read, never from an earlier report.
                FUZZ_CHECK(payload.size() + 2 <= read.size());
                console.Reply(payload);
            }
            return true;
        });
    }
    return 0;
}
