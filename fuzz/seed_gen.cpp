// Writes the seed corpora of the fuzz targets: fuzz_seed_gen <folder> makes <folder>/<target>/<seed>.
// Every seed is what the simulated device sends, or what the console's own command builders and file
// writers produce, in the input layout of its target.

#include "fuzz/fuzz_support.h"

#include "framework/ansi_codepage.h"
#include "framework/string_table.h"
#include "link/device_commands.h"
#include "link/frame_codec.h"
#include "link/link_state.h"
#include "link/sync/firmware_image.h"
#include "link/sync/scene_transfer.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "sim/sim_core.h"

#include <QString>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path g_root;

// Creates <root>/<target> when needed and replaces any earlier seed of that name; a write that
// fails stops the run.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
}

void Append(Bytes& to, const Bytes& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// A firmware image of `size` bytes whose last byte is the checksum of the others.
Bytes FirmwareFile(std::size_t size) {
    // Data bytes are i * 13 + 1 truncated to eight bits; with size 2 the file is one data byte and
    // its checksum.
    Bytes image(size);
    for (std::size_t i = 0; i + 1 < size; ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + 1);
    image.back() = sum8(image.data(), size - 1);
    return image;
}

// The replies of the device to `commands`, as they come off the wire: stream frames, or USB reads each
// preceded by its length.
Bytes DeviceReplies(CSimCore& core, SimTransport transport, const std::vector<Bytes>& commands) {
    // A command can draw several replies. All of them are prepared with one pacing object shared
    // across the whole command list, and a reply that cannot be prepared stops the run.
    Bytes wire;
    SimReplyPacing pacing;
    for (const Bytes& command : commands)
        for (const SimBytes& reply : core.Handle(command, transport)) {
            const auto out = core.Prepare(reply, transport, pacing);
            FUZZ_CHECK(out.has_value());
            if (transport == SimTransport::Usb)
                wire.push_back(static_cast<std::uint8_t>(out->bytes.size()));
            Append(wire, out->bytes);
        }
    return wire;
}

// Seeds of the two dispatcher targets: the same conversations over the stream and over USB.
void ReplySeeds() {
    const Bytes name = {'F', 'r', 'o', 'n', 't', ' ', 'L'};
    // A name payload: code, index, then the seven bytes of "Front L" padded with zeros to 22 bytes
    // in all, so 13 zeros.
    auto named = [&](std::uint8_t code, std::uint8_t index) {
        Bytes p{code, index};
        Append(p, name);
        p.resize(22, 0);
        return p;
    };
    struct Conversation {
        std::string name;
        std::uint8_t setup; // CReplyHarness set-up byte
        SimConfig config;
        std::vector<Bytes> commands;
    };
    std::vector<Conversation> conversations;
    // One read-all per config: identity query, the image A read with that config's block count,
    // two further commands, and the identity query again. Setup 0x30 runs no transfer and ticks on
    // every fourth reply.
    for (std::size_t i = 0; i < kFuzzConfigs.size(); ++i) {
        const SimConfig& config = kFuzzConfigs[i];
        const auto blocks = static_cast<std::uint8_t>(
            ImageABlockCount(GetImageASize(config.modelClass, config.firmwareDate)));
        conversations.push_back({"read_all_" + std::to_string(i),
                                 0x30,
                                 config,
                                 {{0x01, 0x02}, {0x0F, blocks, 0xFF}, {0x13}, {0x1A}, {0x01, 0x02}}});
    }
    // Setup 0 runs no transfer and ticks after every reply, since m_sinceTick 1 already exceeds 0.
    conversations.push_back({"presets",
                             0x00,
                             kFuzzConfigs[9],
                             {{0x01, 0x02}, named(0x12, 3), {0x0D, 3}, named(0x19, 5), {0x1B, 0x3F, 0x00}}});
    // Setup bits 0, 1 and 2 start the harness's scene export, scene import and firmware transfer,
    // which these three conversations answer.
    conversations.push_back({"scene_export", 0x01, kFuzzConfigs[9], {{0x18, 0x00}}});
    std::vector<Bytes> importBlocks;
    // Eight import blocks, each 35 bytes: code, block index, 0, then 32 bytes that all hold the
    // index.
    for (std::uint8_t b = 0; b < 8; ++b) {
        Bytes p{0x1C, b, 0x00};
        p.resize(35, b);
        importBlocks.push_back(p);
    }
    conversations.push_back({"scene_import", 0x02, kFuzzConfigs[9], importBlocks});
    // The harness's firmware image is one stream block or six USB blocks.
    const Bytes image = FirmwareFile(300);
    std::vector<Bytes> firmware{{0x14}, {0xFC}};
    // Each USB block is 0xFD, a zero high index byte, the low index byte, then the block's bytes.
    // The upgrade ends with the checksum byte and a final command.
    for (std::size_t k = 0; k < FirmwareBlockCount(image.size(), kFirmwareUsbBlock); ++k) {
        Bytes p(kUsbFirmwarePayload);
        p[0] = 0xFD;
        p[1] = 0;
        p[2] = static_cast<std::uint8_t>(k);
        CopyFirmwareBlock(image, kFirmwareUsbBlock, k, p.data() + 3);
        firmware.push_back(p);
    }
    firmware.push_back({0xFE, image.back()});
    firmware.push_back({0xFF});
    conversations.push_back({"firmware", 0x04, kFuzzConfigs[9], firmware});

    // Each conversation runs on a fresh simulated device per transport, so its stream and USB
    // seeds share a name in different target folders. The code page index cycles with the
    // conversation number.
    for (std::size_t i = 0; i < conversations.size(); ++i) {
        const Conversation& c = conversations[i];
        const std::uint8_t codePage = static_cast<std::uint8_t>(i % kFuzzCodePages.size());
        for (const SimTransport transport : {SimTransport::Tcp, SimTransport::Usb}) {
            SimConfig config = c.config;
            config.usbUpgradeReenumerates = false; // 0x14 answers 0xFE on both transports
            CSimCore core(config);
            // Seed layout: the setup byte, the code page byte, then the wire bytes.
            Bytes seed{c.setup, codePage};
            Append(seed, DeviceReplies(core, transport, c.commands));
            Write(transport == SimTransport::Tcp ? "fuzz_device_stream" : "fuzz_usb_reports", c.name, seed);
        }
    }
}

void IdentitySeeds() {
    for (std::size_t i = 0; i < kFuzzConfigs.size(); ++i) {
        CSimDevice device(kFuzzConfigs[i]);
        // The identity query must draw exactly one reply; the seed is a code page byte followed by
        // that reply.
        const auto replies = device.HandleCommand(Bytes{0x01, 0x02}, SimTransport::Tcp);
        FUZZ_CHECK(replies.size() == 1);
        Bytes seed{static_cast<std::uint8_t>(i % kFuzzCodePages.size())};
        Append(seed, replies[0]);
        Write("fuzz_identity_reply", "identity_" + std::to_string(i), seed);
    }
}

void ImageSeeds() {
    for (std::size_t i = 0; i < kFuzzConfigs.size(); ++i) {
        CSimDevice device(kFuzzConfigs[i]);
        // The first byte selects config i, and images A, B and C follow in the order the images
        // target takes them.
        Bytes seed{static_cast<std::uint8_t>(i)};
        for (const SimImage image : {SimImage::A, SimImage::B, SimImage::C})
            Append(seed, device.Image(image));
        Write("fuzz_param_images", "images_" + std::to_string(i), seed);
    }
}

void SceneSeeds() {
    for (const int date : {190101, 200101, 210101}) {
        // Each firmware date gives a device of one scene format; all its blocks are stored, and
        // the export must report complete before its text is encoded.
        CSimDevice device({.firmwareDate = date});
        const SimBytes scene = device.SceneData();
        SceneExport written;
        written.Start(SceneFormatFor(date));
        for (int b = 0; b < device.SceneBlockCount(); ++b)
            written.StoreBlock(b, scene.data() + kSceneBlockSize * static_cast<std::size_t>(b));
        FUZZ_CHECK(written.Complete());
        Write("fuzz_scene_file", "scene_" + std::to_string(date), EncodeSceneFile(written.Text()));
    }
}

void ParamFileSeeds() {
    ResetModelState();
    ResetAll();
    // The defaults file holds freshly reset values with overlay mask 0.
    Write("fuzz_param_file", "defaults", BuildParamTextFile(CaptureParamFileSetup(0)));
    // Each channel gets its own values on the diagonal: channel 2 has gain 80, Q 1.0 on band 2 and
    // mix gain 6 on column 2.
    for (int c = 0; c < kChannelCount; ++c) {
        g_chGain[c] = 40 * c;
        g_eqQ[c][c] = 0.5 + c / 4.0;
        g_mixGain[c][c] = 3 * c;
    }
    g_phaseBits = 0x5A5A;
    g_hiMixOn = 1;
    g_hiMixAtten = 12;
    g_linkPair[3] = 1;
    // The second file is written with overlay mask 0x00FF; the model is reset afterwards so no
    // later seed inherits these values.
    Write("fuzz_param_file", "values", BuildParamTextFile(CaptureParamFileSetup(0x00FF)));
    ResetModelState();
}

void FirmwareSeeds() {
    const std::string name = "system_Kelda.img";
    for (const std::size_t size : {2, 57, 300, 1100}) {
        // Seed layout: the name's length byte, the name, then the image. Sizes run from one data
        // byte plus checksum up to 1099 data bytes.
        Bytes seed{static_cast<std::uint8_t>(name.size())};
        seed.insert(seed.end(), name.begin(), name.end());
        Append(seed, FirmwareFile(size));
        Write("fuzz_firmware_file", "firmware_" + std::to_string(size), seed);
    }
}

void LanguageSeeds() {
    for (const WORD id : {kLangZh, kLangEn, kLangDe, kLangFr, kLangIt})
        Write("fuzz_language_file", "lang_" + std::to_string(id),
              {static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8)});
}

void AnsiSeeds() {
    const char16_t* names[] = {u"Front L",     u"前左高音",   u"サブウーファー",
                               u"우퍼 오른쪽", u"Тыл правый", u"Größe"};
    // Each name gives two seeds in each code page. The first is ToAnsi's bytes behind a length
    // byte of kNameBytes. The second is the UTF-16 code units behind that length byte with its top
    // bit set.
    for (std::size_t cp = 0; cp < kFuzzCodePages.size(); ++cp) {
        SetAnsiCodePage(kFuzzCodePages[cp]);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const QString text = QString::fromStdU16String(names[i]);
            const std::string ansi = ToAnsi(text, kNameBytes);
            Bytes seed{static_cast<std::uint8_t>(cp), static_cast<std::uint8_t>(kNameBytes)};
            seed.insert(seed.end(), ansi.begin(), ansi.end());
            Write("fuzz_ansi_names", "ansi_" + std::to_string(cp) + "_" + std::to_string(i), seed);
            // Host byte order, two bytes per UTF-16 code unit.
            const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
            Bytes wide{static_cast<std::uint8_t>(cp), static_cast<std::uint8_t>(0x80 | kNameBytes)};
            wide.insert(wide.end(), utf16.begin(), utf16.end());
            Write("fuzz_ansi_names", "utf16_" + std::to_string(cp) + "_" + std::to_string(i), wide);
        }
    }
    // The code page is cleared so CommandSeeds does not run under the last one set.
    SetAnsiCodePage(nullptr);
}

// What the console's command builders queue, as it leaves on either transport.
void CommandSeeds() {
    const Bytes image = FirmwareFile(700);
    const std::vector<std::function<void()>> commands = {
        [] { SendIdentityQuery(); },
        [] { SendReadImageA(kReadCurrentSetup); },
        [] { SendRequestImageB(); },
        [] { SendRequestImageC(); },
        [] { SendImageAChunk(100, kImageChunkMax); },
        [] { SendImageBChunk(48, 20); },
        [] { SendImageCChunk(0, kImageCSize); },
        [] { SendInputSource(true); },
        [] { SendPresetName(2); },
        [] { SendPresetNameQuery(2); },
        [] { SendChannelName(3); },
        [] { SendDeletePresets(0x21); },
        [] { SendSceneExportStart(0); },
        [] {
            std::array<std::uint8_t, 32> block{};
            block.fill(0x5C);
            SendSceneBlock(2, block);
        },
        [] { SendOptionFlags(); },
        [] { SendStandbySetting(0x123456); },
        [] { SendSignalDetectSetting(3); },
        [] { SendSimpleCommand(0x17); },
        [] { SendReadImageA(2); },
    };
    // Each transport starts from reset model and link state, with preset 2 selected and named
    // "Evening", so the name commands carry those bytes.
    for (const bool usb : {false, true}) {
        ResetModelState();
        ResetLinkState();
        g_curPreset = 2;
        std::memcpy(g_presetName[2], "Evening", 7);
        g_usbConnected = usb ? 1 : 0;
        Bytes wire;
        // Only the ring of the current transport is drained, and each frame is appended whole.
        auto drain = [&] {
            auto take = [&](std::span<const std::uint8_t> frame) {
                wire.insert(wire.end(), frame.begin(), frame.end());
                return true;
            };
            if (usb)
                while (g_usbTxRing.ConsumeOne(take)) {
                }
            else
                while (g_sockTxRing.ConsumeOne(take)) {
                }
        };
        // The ring is drained after each builder, so frames keep the order of the list.
        for (const auto& send : commands) {
            send();
            drain();
        }
        // A firmware upgrade: upgrade mode, start, the blocks, the checksum byte, done.
        Bytes upgrade;
        auto put = [&](const Bytes& payload) {
            // A USB payload fills a whole zeroed report of kUsbReportSize bytes; a stream frame
            // adds only the n bytes the builder reports, and n of 0 means it failed.
            std::uint8_t frame[kUsbReportSize] = {};
            if (usb) {
                FUZZ_CHECK(BuildUsbReport(frame, payload));
                upgrade.insert(upgrade.end(), frame, frame + kUsbReportSize);
            } else {
                const std::size_t n = BuildStreamFrameToDevice(frame, payload);
                FUZZ_CHECK(n != 0);
                upgrade.insert(upgrade.end(), frame, frame + n);
            }
        };
        put({0x14});
        put({0xFC});
        // Stream blocks are built from the image without its checksum byte into fixed frames of
        // kFirmwareFrameSize; USB blocks carry the block index as high byte then low byte after
        // 0xFD.
        const std::size_t blockSize = usb ? kFirmwareUsbBlock : kFirmwareStreamBlock;
        for (std::size_t k = 0; k < FirmwareBlockCount(image.size(), blockSize); ++k) {
            if (usb) {
                Bytes p(kUsbFirmwarePayload);
                p[0] = 0xFD;
                p[1] = static_cast<std::uint8_t>(k >> 8);
                p[2] = static_cast<std::uint8_t>(k);
                CopyFirmwareBlock(image, blockSize, k, p.data() + 3);
                put(p);
            } else {
                std::uint8_t frame[kFirmwareFrameSize];
                BuildFirmwareStreamFrame(frame, static_cast<std::uint8_t>(k >> 8),
                                         static_cast<std::uint8_t>(k),
                                         std::span(image.data(), image.size() - 1));
                upgrade.insert(upgrade.end(), frame, frame + kFirmwareFrameSize);
            }
        }
        put({0xFE, image.back()});
        put({0xFF});
        // The selector puts the config in bits 1 and up and the transport in bit 0, so config 9
        // over USB gives 19. All four configs share the same wire bytes.
        for (const std::uint8_t config : {0, 4, 8, 9}) {
            const auto selector = static_cast<std::uint8_t>(config << 1 | (usb ? 1 : 0));
            Bytes seed{selector};
            Append(seed, wire);
            Write("fuzz_sim_commands", std::string(usb ? "usb_" : "tcp_") + std::to_string(config), seed);
        }
        // A selector of 0 or 1 means config 0 on that transport.
        Bytes seed{static_cast<std::uint8_t>(usb ? 1 : 0)};
        Append(seed, upgrade);
        Write("fuzz_sim_commands", std::string(usb ? "usb" : "tcp") + "_upgrade", seed);
    }
    ResetLinkState();
}

} // namespace

int main(int argc, char** argv) {
    // Takes exactly one argument, the output folder; anything else prints the usage and returns 2.
    // g_root must be set before any seed function writes.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_gen <folder>\n");
        return 2;
    }
    g_root = argv[1];
    ReplySeeds();
    IdentitySeeds();
    ImageSeeds();
    SceneSeeds();
    ParamFileSeeds();
    FirmwareSeeds();
    LanguageSeeds();
    AnsiSeeds();
    CommandSeeds();
    return 0;
}
