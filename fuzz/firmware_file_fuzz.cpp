// Firmware files as the user picks them: the name and the checks of size and checksum, and for a file
// that passes, the whole transfer to the simulated device over USB and over the stream, answering its
// block requests until it reports completion. The device must end up with the file's data and a
// matching checksum. Input: a name length byte (modulo 32), the name, then the file.

#include "fuzz/fuzz_support.h"

#include "link/frame_codec.h"
#include "link/sync/firmware_transfer.h"
#include "sim/sim_device.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

// Runs one transfer to a device that waits for firmware; true when it reported completion.
bool Transfer(const std::vector<std::uint8_t>& file, LinkKind link, CSimDevice& device) {
    std::atomic<std::int64_t> progress{0};
    FirmwareTransfer transfer(progress);
    FUZZ_CHECK(transfer.LoadBytes("system_Kelda.img", file) == FirmwareLoad::Ok);
    transfer.Begin();
    const SimTransport transport = link == LinkKind::Usb ? SimTransport::Usb : SimTransport::Tcp;
    const std::uint8_t start[] = {kCmdFirmwareStart};
    std::vector<SimBytes> replies = device.HandleCommand(start, transport);
    // Every block once, then the checksum byte and the completion.
    const std::size_t rounds = file.size() / kFirmwareUsbBlock + 8;
    for (std::size_t round = 0; round < rounds; ++round) {
        if (replies.size() != 1 || replies[0].size() != 3 || replies[0][0] != kReplyFirmwareRequest)
            return false;
        const FirmwareAnswer answer = transfer.OnBlockRequest(replies[0][1], replies[0][2], link);
        FUZZ_CHECK(progress.load() >= 0 && progress.load() <= 1000);
        if (answer.kind == FirmwareAnswer::Kind::None)
            return false;
        std::vector<std::uint8_t> payload = answer.bytes;
        if (answer.kind == FirmwareAnswer::Kind::Block && link == LinkKind::Stream) {
            // The 518-byte frame, taken apart by the device's own parser.
            CStreamParser parser(CStreamParser::Direction::ToDevice);
            bool whole = false;
            for (const std::uint8_t byte : answer.bytes)
                whole = parser.Feed(byte);
            FUZZ_CHECK(whole);
            payload.assign(parser.Payload().begin(), parser.Payload().end());
        } else {
            FUZZ_CHECK(payload.size() <= kUsbMaxPayload);
        }
        replies = device.HandleCommand(payload, transport);
        if (answer.kind == FirmwareAnswer::Kind::Complete)
            return progress.load() == 1000 && !transfer.Running();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput in(data, size);
    const auto nameBytes = in.Take(in.Byte() % 32);
    const std::string name(nameBytes.begin(), nameBytes.end());
    const auto rest = in.Rest();
    const std::vector<std::uint8_t> file(rest.begin(), rest.end());

    // A name taken for a model is taken while the device waits, whatever the model.
    for (int modelClass = 0; modelClass <= 4; ++modelClass)
        for (int plus = 0; plus <= 1; ++plus)
            if (IsAcceptedFirmwareName(name, modelClass, plus, false))
                FUZZ_CHECK(IsAcceptedFirmwareName(name, 0, 0, true));

    if (CheckFirmwareBytes(file) != FirmwareCheck::Ok)
        return 0;
    for (const LinkKind link : {LinkKind::Usb, LinkKind::Stream}) {
        CSimDevice device({.startInUpgradeMode = true});
        FUZZ_CHECK(Transfer(file, link, device));
        FUZZ_CHECK(device.UpgradesCompleted() == 1 && device.FirmwareChecksumOk());
        const SimBytes received = device.FirmwareImage();
        // The device finds the end of the data from the checksum; over USB the padding is shorter than
        // 256 bytes, so it can only find the true end.
        FUZZ_CHECK(received.size() >= file.size() && received.back() == file.back());
        FUZZ_CHECK(std::equal(file.begin(), file.end() - 1, received.begin()));
        if (link == LinkKind::Usb)
            FUZZ_CHECK(received == file);
    }
    return 0;
}
