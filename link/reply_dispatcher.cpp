// Turns one reply payload into its effects. Both dispatcher threads (USB and stream) call this; they
// differ only in the firmware answers. Every reply is checked for its minimum length first; a short
// or malformed reply is dropped like a bad frame. Store writes go to the UI thread (WM_LINK_APPLY),
// queued without a round trip, the names and bytes owned by the message; the identity scalars are
// atomics and are written here.
#include "link/device_link.h"

#include "link/device_commands.h"
#include "link/device_identity.h"
#include "link/image_reads.h"

#include "framework/message_target.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"

#include <array>
#include <cstring>

namespace {

// Up to N payload bytes from `from` on, copied: a closure for the UI thread owns its bytes.
template <std::size_t N> std::array<char, N> Copy(std::span<const std::uint8_t> p, std::size_t from) {
    std::array<char, N> out{};
    const std::size_t n = from < p.size() ? std::min(N, p.size() - from) : 0;
    std::memcpy(out.data(), p.data() + from, n);
    return out;
}

// Replies whose only way to the UI thread is PostOnUi (and the messages that flush it).
bool QueuesStoreWrite(std::uint8_t code) {
    return code == kReplyIdentity || code == kReplyImageABlock || code == kReplyImageBBlock ||
           code == kReplyPresetName || code == kReplyChannelName || code == kReplyImageC;
}

// Length of block b of an image cut into blocks of `block` bytes; 0 for a block past the end.
std::size_t BlockLength(std::size_t size, std::size_t block, std::size_t b) {
    const std::size_t start = b * block;
    return start < size ? std::min(block, size - start) : 0;
}

} // namespace

void CDeviceLink::DispatchReply(std::span<const std::uint8_t> p, LinkKind kind, unsigned generation) {
    if (p.empty())
        return;
    const std::size_t n = p.size();
    // Store writes queued for the UI thread may wait for the rest of a burst; anything else a reply
    // does (hooks, flags) comes after them.
    if (!QueuesStoreWrite(p[0]))
        FlushUi();
    // A reply that answers no recorded read or query still says the device is busy with what came
    // before what it owes (device_owes.h).
    if (p[0] != kReplyIdentity && p[0] != kReplyImageABlock && p[0] != kReplyImageBBlock &&
        p[0] != kReplyImageC && p[0] != kReplyPresetName && p[0] != kReplyChannelName)
        g_deviceOwes.Heard();
    switch (p[0]) {
    case kReplyIdentity: {
        if (n < kIdentityReplyShort || p[1] != kIdentityMarker)
            return;
        if (IdentityAnswered())
            ++g_readAnswers; // the device is on its way to the reads it owes
        const bool first = g_deviceIdentified.load() == 0;
        g_saveMode = p[2] < 8 ? p[2] : 0;
        g_inputSource = p[17];
        g_curPreset = p[18] < 8 ? p[18] : 0;
        g_optionBits = p[19];
        // The long form needs all of its 24 bytes; a reply of 21..23 bytes is read as the short one.
        const bool longForm = n >= kIdentityReplyLong;
        g_setupOptions = longForm ? p[20] | p[21] << 8 | p[22] << 16 : 0;
        g_setupLevel = longForm ? p[23] : 0;
        const auto text = Copy<kDeviceIdTextBytes>(p, 3);
        // The poll brings a reply every 300 ms: one that repeats the text the UI thread holds already
        // needs no trip there.
        if (!IdentityTextChanged(text) && !first)
            return;
        PostOnUi([text, first, label = m_hooks.identityText, fromAnsi = m_hooks.fromAnsi] {
            std::memcpy(g_deviceIdText, text.data(), kDeviceIdTextBytes);
            g_deviceIdText[kDeviceIdTextBytes] = '\0';
            if (!first)
                return;
            DecodeDeviceIdentity();
            ResetImageCState();
            if (label)
                label(AnsiToUtf8(fromAnsi, g_deviceIdText, kDeviceIdTextBytes));
        });
        if (first && Current(generation))
            SendToUi(WM_DEVICE_IDENTIFIED);
        if (Publish(generation, [] { g_deviceIdentified = 1; }))
            WakeSnoozedTimers(); // the next poll tick starts the read-all
        return;
    }
    case kReplyImageABlock:
    case kReplyImageBBlock: {
        if (n < 2)
            return;
        const bool isA = p[0] == kReplyImageABlock;
        const std::size_t size = static_cast<std::size_t>(isA ? GetImageASize() : GetImageBSize());
        const std::size_t block = isA ? kImageABlockSize : kImageBBlockSize;
        const std::size_t count = (size + block - 1) / block;
        const std::size_t b = p[1];
        const std::size_t len = BlockLength(size, block, b);
        // A block number past the image or a block shorter than it should be is malformed.
        if (len == 0 || n < 2 + len)
            return;
        // Only an awaited answer for the setup the device holds now is stored (image_reads.h). Marked
        // here, copied on the UI thread: the copies are queued, not waited for, and each runs before
        // the announcement below (a Send), whose handler decodes only a complete image.
        CBlockMap& blocks = isA ? g_imageABlocks : g_imageBBlocks;
        ++g_readAnswers;
        const auto taken = (isA ? g_imageAReads : g_imageBReads)
                               .Arrived(static_cast<int>(b), static_cast<int>(count), &blocks);
        if (taken == CImageReads::Block::Skip)
            return;
        PostOnUi([bytes = Copy<kImageBBlockSize>(p.first(2 + len), 2), isA, offset = b * block, len] {
            std::uint8_t* image = isA ? g_imageA : g_imageB;
            std::uint8_t* shadow = isA ? g_imageAShadow : g_imageBShadow;
            std::memcpy(image + offset, bytes.data(), len);
            std::memcpy(shadow + offset, bytes.data(), len);
        });
        // The handler decodes only a complete image and asks again for one with holes.
        if (taken == CImageReads::Block::TakeLast && Current(generation))
            SendToUi(isA ? WM_IMAGE_A_RECEIVED : WM_IMAGE_B_RECEIVED);
        if (isA)
            Publish(generation, [&] {
                // Progress counts the blocks in place: a hole keeps the dialog open until it is filled.
                // A 1000 stays: the handler of this very block may have given up and closed the dialog.
                const auto in = static_cast<std::size_t>(blocks.Count(static_cast<int>(count)));
                std::int64_t shown = g_progress.load();
                const auto now = static_cast<std::int64_t>(in * 1000 / count);
                while (shown < 1000 && !g_progress.compare_exchange_weak(shown, now)) {
                }
            });
        return;
    }
    case kReplyPresetSaved:
        PostToUi(WM_PRESET_SAVED);
        return;
    case kReplyPresetName: {
        ++g_readAnswers; // a read-all's answer ends with the names
        const int slot = n >= 2 + kNameBytes ? p[1] : -1;
        g_deviceOwes.NameHeard(0, slot, kPresetSlotCount);
        if (slot < 0 || slot >= kPresetSlotCount)
            return;
        auto store = [name = Copy<kNameBytes>(p, 2), slot] {
            std::memcpy(g_presetName[slot], name.data(), kNameBytes);
        };
        if (slot != kPresetSlotCount - 1) {
            PostOnUi(std::move(store));
            return;
        }
        // The flag says every name is in place: it follows the stores.
        RunOnUi(std::move(store));
        Publish(generation, [] { g_presetNamesLoaded = 1; });
        return;
    }
    case kReplyChannelName: {
        ++g_readAnswers;
        const int c = n >= 2 + kNameBytes ? p[1] : -1;
        g_deviceOwes.NameHeard(1, c, kChannelCount);
        if (c < 0 || c >= kChannelCount)
            return;
        PostOnUi([bytes = Copy<kNameBytes>(p, 2), c, fromAnsi = m_hooks.fromAnsi] {
            std::memcpy(g_channelNameA[c], bytes.data(), kNameBytes);
            g_channelNameA[c][kNameBytes] = '\0';
            std::string name = AnsiToUtf8(fromAnsi, g_channelNameA[c], kNameBytes);
            g_channelName[c] = name.empty() ? DefaultChannelName(c) : std::move(name);
        });
        PostToUi(WM_CHANNEL_NAME_CHANGED, static_cast<WPARAM>(c));
        return;
    }
    case kReplyPresetsDeleted:
        g_deleteAck = 1;
        return;
    case kReplySceneExportBlock: {
        if (n < 3 + kSceneBlockSize)
            return;
        const int b = p[1] | p[2] << 8;
        // With a hook, the export sets the progress itself once the block is stored.
        if (m_hooks.sceneExportBlock)
            m_hooks.sceneExportBlock(b, p.subspan<3, kSceneBlockSize>());
        else
            g_sceneSaveProgress = b + 1;
        return;
    }
    case kReplySceneImportAck: {
        if (n < 3)
            return;
        const int b = p[1] | p[2] << 8;
        g_sceneLoadProgress = b + 1;
        if (m_hooks.sceneImportAck)
            m_hooks.sceneImportAck(b);
        return;
    }
    case kReplyImageC:
        ++g_readAnswers;
        if (n < 2 + static_cast<std::size_t>(kImageCSize) || p[1] != 0)
            return;
        if (g_imageCReads.Arrived(0, 1, nullptr) == CImageReads::Block::Skip)
            return;
        PostOnUi([bytes = Copy<kImageCSize>(p, 2)] {
            std::memcpy(g_imageC, bytes.data(), kImageCSize);
            std::memcpy(g_imageCShadow, bytes.data(), kImageCSize);
        });
        if (Current(generation))
            SendToUi(WM_IMAGE_C_RECEIVED);
        return;
    case kReplyFirmwareWaiting: {
        const FirmwareWaitingAnswer answer = m_hooks.firmwareWaiting
                                                 ? m_hooks.firmwareWaiting(kind, generation)
                                                 : FirmwareWaitingAnswer::AskWindow;
        if (answer == FirmwareWaitingAnswer::Start) {
            // Upgrade mode is the claim's: a lost link may have ended it since, and the start goes to
            // no other device than the one that asked.
            Publish(generation, [] { SendSimpleCommand(kCmdFirmwareStart); });
        } else if (answer == FirmwareWaitingAnswer::AskWindow) {
            if (kind != LinkKind::Usb)
                m_bigFramePending = false;
            PostToUi(WM_FIRMWARE_REQUEST, generation);
        }
        return;
    }
    case kReplyFirmwareRequest: // FF FF: complete
        if (n < 3)
            return;
        if (m_hooks.firmwareBlockRequest)
            m_hooks.firmwareBlockRequest(p[1], p[2], kind);
        return;
    default:
        return;
    }
}
