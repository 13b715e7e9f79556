// The device's TCP byte stream: the byte-wise parser, the reply dispatcher and, behind it, the
// read-all and the transfers. Input: a set-up byte and a code-page byte (see CReplyHarness), then the
// bytes as they would arrive on the socket.

#include "fuzz/fuzz_support.h"
#include "fuzz/reply_harness.h"

#include "link/frame_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::uint8_t setup = in.Byte();
    const std::uint8_t codePage = in.Byte();
    CReplyHarness console(setup, codePage, false);
    CStreamParser parser(CStreamParser::Direction::FromDevice);
    for (const std::uint8_t byte : in.Rest()) {
        if (!parser.Feed(byte))
            continue;
        const auto payload = parser.Payload();
        FUZZ_CHECK(!payload.empty() && payload.size() <= kStreamMaxPayloadFromDevice);
        console.Reply(payload);
    }
    return 0;
}
