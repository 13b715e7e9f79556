// The simulated device's side: commands as they arrive over TCP (its byte-wise parser) or as USB
// output reports, through its protocol engine. Every reply it makes must fit the frame of the
// transport it goes out on. Input: a byte choosing the device (bits 1..7, kFuzzConfigs) and the
// transport (bit 0: USB), then the stream bytes or 65-byte output reports.

#include "fuzz/fuzz_support.h"

#include "link/frame_codec.h"
#include "sim/sim_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const std::uint8_t selector = in.Byte();
    const bool usb = selector & 1;
    const SimTransport transport = usb ? SimTransport::Usb : SimTransport::Tcp;
    CSimCore core(FuzzConfig(static_cast<std::uint8_t>(selector >> 1)));

    SimReplyPacing pacing;
    auto handle = [&](std::span<const std::uint8_t> command) {
        for (const SimBytes& reply : core.Handle(command, transport)) {
            FUZZ_CHECK(!reply.empty() && reply.size() <= kUsbMaxPayload);
            const auto framed = core.Prepare(reply, transport, pacing);
            FUZZ_CHECK(framed.has_value());
            FUZZ_CHECK(framed->bytes.size() == (usb ? kUsbReportSize - 1 : reply.size() + 3));
        }
    };
    if (usb) {
        while (!in.Rest().empty()) {
            const auto report = in.Take(kUsbReportSize);
            const auto payload = ParseUsbReport(report);
            if (payload.empty())
                core.CountBadFrame();
            else
                handle(payload);
        }
    } else {
        CStreamParser parser(CStreamParser::Direction::ToDevice);
        for (const std::uint8_t byte : in.Rest())
            if (parser.Feed(byte))
                handle(parser.Payload());
    }
    // Chunk writes land inside the images; none grows or shrinks one.
    for (const SimImage image : {SimImage::A, SimImage::B, SimImage::C})
        FUZZ_CHECK(core.Device().Image(image).size() ==
                   static_cast<std::size_t>(core.Device().ImageSize(image)));
    return 0;
}
