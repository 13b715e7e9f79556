/*
 * Runs the simulated device's protocol: HandleCommand checks each payload against a table of
 * minimum lengths, turns away ordinary commands during a firmware upgrade, then reads or changes
 * the held state and builds the replies. That state (a current setup of three images, preset
 * copies of it, names, scene data and a few settings) sits under one mutex, which methods ending
 * in Locked expect held. A transfer moves the upgrade state from Waiting through Receiving and
 * Finishing back to Off.
 */
#include "sim/sim_device.h"

#include "sim/sim_default_images.h"

#include "link/frame_codec.h"
#include "model/param_images.h"

#include <algorithm>
#include <cstring>

namespace {
// Shortest payload (code included) the device takes for each command; anything shorter is refused.
struct CommandRow {
    std::uint8_t code;
    std::size_t minLength;
};
// Code, slot or channel index, then the name bytes; a scene block payload is code, two
// block-number bytes, then the block.
constexpr std::size_t kNamedLength = 2 + kNameBytes;
constexpr std::size_t kSceneBlockLength = 3 + kSceneBlockSize;
// A code absent from this table is refused before the switch in HandleCommand, so a new command
// needs a row here as well as a case.
constexpr CommandRow kCommands[] = {
    {kCmdIdentityQuery, 2},
    {kCmdPresetNameQuery, 2},
    {kCmdReadImageA, 3},
    {kCmdInputSource, 2},
    {kCmdImageAChunk, kChunkHeaderSize},
    {kCmdPresetName, kNamedLength},
    {kCmdRequestImageB, 1},
    {kCmdEnterUpgrade, 1},
    {kCmdImageBChunk, kChunkHeaderSize},
    {kCmdFactoryReset, 1},
    {kCmdSceneExportStart, 1},
    {kCmdChannelName, kNamedLength},
    {kCmdRequestImageC, 1},
    {kCmdDeletePresets, 3},
    {kCmdSceneBlock, kSceneBlockLength},
    {kCmdOptionFlags, 2},
    {kCmdImageCChunk, kChunkHeaderSize},
    {kCmdStandbySetting, 4},
    {kCmdSignalDetectSetting, 2},
    {kCmdFirmwareStart, 1},
    {kCmdFirmwareBlock, 4},
    {kCmdFirmwareLastByte, 2},
    {kCmdFirmwareDone, 1},
};
// Largest firmware image the device takes; a block past it is not stored.
constexpr std::size_t kFirmwareCapacity = 1u << 21;

const CommandRow* FindCommand(std::uint8_t code) {
    for (const CommandRow& row : kCommands)
        if (row.code == code)
            return &row;
    return nullptr;
}

// Fixed scene content restored by every reset: byte i is (i * 31 + 7) mod 256, so byte 0 is 7,
// byte 1 is 38 and byte 9 is 30.
SimBytes ScenePattern(int blocks) {
    SimBytes scene(static_cast<std::size_t>(blocks) * kSceneBlockSize);
    for (std::size_t i = 0; i < scene.size(); ++i)
        scene[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return scene;
}

// Reply layout: code, index cut to one byte, then all name bytes including trailing zeros.
SimBytes NameReply(std::uint8_t code, int index, const SimName& name) {
    SimBytes r(2 + name.size());
    r[0] = code;
    r[1] = static_cast<std::uint8_t>(index);
    std::copy(name.begin(), name.end(), r.begin() + 2);
    return r;
}
} // namespace

CSimDevice::CSimDevice(const SimConfig& config) : m_config(config) {
    m_identity = BuildIdentityText(config);
    // Image sizes must be known before ResetLocked, since DefaultSetup cuts the factory images to
    // them.
    m_sizeA = GetImageASize(config.modelClass, config.firmwareDate);
    m_sizeB = GetImageBSize(config.modelClass, config.firmwareDate);
    ResetLocked();
    // Starting in upgrade mode sets the upgrade product id directly, without moving the USB
    // generation.
    if (config.startInUpgradeMode) {
        m_upgrade = Upgrade::Waiting;
        m_usbProduct = kDeviceProductUpgrade;
    }
}

CSimDevice::Setup CSimDevice::DefaultSetup() const {
    return {DefaultImageA(m_sizeA), DefaultImageB(m_config.modelClass, m_sizeB), DefaultImageC()};
}

// Caller holds m_mutex or is the constructor. Upgrade state, USB identity and the counters survive
// a reset; every preset slot gets its own copy of the default setup.
void CSimDevice::ResetLocked() {
    m_current = DefaultSetup();
    m_presets.fill(m_current);
    for (SimName& name : m_presetNames)
        name.fill(0);
    for (SimName& name : m_channelNames)
        name.fill(0);
    m_curPreset = 0;
    m_inputSource = 1;
    m_optionBits = 0;
    m_setupWord = 0;
    m_signalLevel = 0;
    m_scene = ScenePattern(SceneBlockCountFor(m_config.firmwareDate));
}

void CSimDevice::FactoryReset() {
    std::lock_guard lock(m_mutex);
    ResetLocked();
}

// On USB the device re-enumerates when it enters or leaves upgrade mode: open handles go stale.
void CSimDevice::SetUpgradeLocked(Upgrade state) {
    m_upgrade = state;
    // Off shows the normal id; the other states show the upgrade id only when
    // usbUpgradeReenumerates is set, else the id stays. The generation moves only on a real
    // change, so Waiting to Receiving re-enumerates nothing.
    std::uint16_t product = m_usbProduct;
    if (state == Upgrade::Off)
        product = kDeviceProductNormal;
    else if (m_config.usbUpgradeReenumerates)
        product = kDeviceProductUpgrade;
    if (product != m_usbProduct) {
        m_usbProduct = product;
        ++m_usbGeneration;
    }
}

// An image in numbered blocks; the last one carries what is left.
void CSimDevice::ReplyBlocks(std::uint8_t code, const SimBytes& img, std::size_t block,
                             std::vector<SimBytes>& out) {
    // block must be non-zero. A 300-byte image in 128-byte blocks gives blocks 0, 1 and 2 of 128,
    // 128 and 44 bytes; an empty image gives no reply, and numbers past 255 wrap.
    for (std::size_t off = 0, b = 0; off < img.size(); off += block, ++b) {
        SimBytes r{code, static_cast<std::uint8_t>(b)};
        r.insert(r.end(), img.begin() + static_cast<std::ptrdiff_t>(off),
                 img.begin() + static_cast<std::ptrdiff_t>(std::min(img.size(), off + block)));
        out.push_back(std::move(r));
    }
}

void CSimDevice::ReplyNames(std::vector<SimBytes>& out) const {
    for (int slot = 0; slot < kPresetSlotCount; ++slot)
        out.push_back(NameReply(kReplyPresetName, slot, m_presetNames[slot]));
    for (int ch = 0; ch < kChannelCount; ++ch)
        out.push_back(NameReply(kReplyChannelName, ch, m_channelNames[ch]));
}

bool CSimDevice::WriteChunk(SimImage image, std::span<const std::uint8_t> p) {
    // Offset is big-endian: bytes 0x01 0x20 give 288. The length byte must match the data sent,
    // and the chunk must fit inside the current image, whose size never changes here.
    const std::size_t offset = std::size_t{p[1]} << 8 | p[2];
    const std::size_t len = p[3];
    SimBytes& img = ImageOf(m_current, image);
    if (len == 0 || len > kImageChunkMax || p.size() != len + kChunkHeaderSize || offset + len > img.size())
        return false;
    // Only the current setup is written; presets keep their copies until a preset-name command
    // saves over them.
    std::copy(p.begin() + kChunkHeaderSize, p.end(), img.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

void CSimDevice::ReceiveFirmwareBlock(std::span<const std::uint8_t> p, std::vector<SimBytes>& out) {
    // Block number is big-endian; block 2 of 56-byte blocks starts at 112, grows the buffer to 168
    // bytes and asks for block 3 as 0x00 0x03.
    const std::size_t block = std::size_t{p[1]} << 8 | p[2];
    const std::size_t size = p.size() - 3; // 56 on USB, 512 in the stream frame
    // The first block after FirmwareStart fixes the block size for the whole transfer.
    if (m_firmwareBlock == 0)
        m_firmwareBlock = size;
    // A block of another size, or one ending past kFirmwareCapacity (2 MiB), is counted as
    // rejected and gets no reply.
    if (size != m_firmwareBlock || (block + 1) * size > kFirmwareCapacity) {
        ++m_rejected;
        return;
    }
    const std::size_t start = block * size;
    // Blocks may come out of order or twice; gaps stay kFirmwareFill until their block arrives.
    if (m_firmwareRx.size() < start + size)
        m_firmwareRx.resize(start + size, kFirmwareFill);
    std::copy(p.begin() + 3, p.end(), m_firmwareRx.begin() + static_cast<std::ptrdiff_t>(start));
    m_firmwareLastStart = std::max(m_firmwareLastStart, start);
    const std::size_t next = block + 1;
    out.push_back(
        {kReplyFirmwareRequest, static_cast<std::uint8_t>(next >> 8), static_cast<std::uint8_t>(next)});
}

void CSimDevice::FinishFirmware(std::uint8_t sum, std::vector<SimBytes>& out) {
    // The last block was padded with 0xFF after the data: take the longest data whose sum8 is the
    // final byte and after which only padding follows.
    std::size_t len = m_firmwareRx.size();
    // Trace: two 56-byte blocks hold 100 data bytes and 12 fill bytes; the sum over 112 is taken,
    // then each trailing fill byte is subtracted and dropped until the sum equals the final byte,
    // here at 100.
    std::uint8_t s = sum8(m_firmwareRx.data(), len);
    m_firmwareOk = false;
    while (true) {
        if (s == sum) {
            m_firmwareOk = true;
            break;
        }
        // Trimming stops at the last block's start or a non-fill byte; on no match the image keeps
        // the length reached and m_firmwareOk stays false. An empty buffer just compares the empty
        // sum.
        if (len == m_firmwareLastStart || m_firmwareRx[len - 1] != kFirmwareFill)
            break;
        s = static_cast<std::uint8_t>(s - kFirmwareFill);
        --len;
    }
    m_firmwareImage.assign(m_firmwareRx.begin(), m_firmwareRx.begin() + static_cast<std::ptrdiff_t>(len));
    m_firmwareImage.push_back(sum);
    m_upgrade = Upgrade::Finishing;
    out.push_back({kReplyFirmwareRequest, kFirmwareCompleteMark, kFirmwareCompleteMark});
}

std::vector<SimBytes> CSimDevice::HandleCommand(std::span<const std::uint8_t> p, SimTransport transport) {
    std::vector<SimBytes> out;
    std::lock_guard lock(m_mutex);
    // Empty, unknown and too-short payloads all count as rejected and get no reply.
    if (p.empty()) {
        ++m_rejected;
        return out;
    }
    const CommandRow* row = FindCommand(p[0]);
    if (!row || p.size() < row->minLength) {
        ++m_rejected;
        return out;
    }
    // While the device waits for firmware it answers every ordinary command with 0xFE.
    if (p[0] <= kLastOrdinaryCommand && m_upgrade != Upgrade::Off) {
        // Only Waiting answers; in Receiving and Finishing an ordinary command goes unanswered.
        if (m_upgrade == Upgrade::Waiting)
            out.push_back({kReplyFirmwareWaiting});
        return out;
    }
    switch (p[0]) {
    case kCmdIdentityQuery:
        // Another marker is ignored without counting as rejected. Reply: code, marker, save mode,
        // identity text, input source, preset, option bits, setup word low byte first, signal
        // level.
        if (p[1] == kIdentityMarker) {
            SimBytes r{kReplyIdentity, kIdentityMarker, m_config.saveMode};
            r.insert(r.end(), m_identity.begin(), m_identity.end());
            r.push_back(m_inputSource);
            r.push_back(static_cast<std::uint8_t>(m_curPreset));
            r.push_back(m_optionBits);
            r.push_back(static_cast<std::uint8_t>(m_setupWord));
            r.push_back(static_cast<std::uint8_t>(m_setupWord >> 8));
            r.push_back(static_cast<std::uint8_t>(m_setupWord >> 16));
            r.push_back(m_signalLevel);
            out.push_back(std::move(r));
        }
        break;
    case kCmdPresetNameQuery:
        if (p[1] < kPresetSlotCount)
            out.push_back(NameReply(kReplyPresetName, p[1], m_presetNames[p[1]]));
        break;
    case kCmdReadImageA: // the current setup (read-all), or 0..6: recall that preset
        // Read-all sends image A blocks, then every name. Recalling a preset makes it current,
        // replaces the current setup (unsaved chunk writes are lost) and sends only image A.
        if (p[2] == kReadCurrentSetup) {
            ReplyBlocks(kReplyImageABlock, m_current.a, kImageABlockSize, out);
            ReplyNames(out);
        } else if (p[2] < kPresetSlotCount) {
            m_curPreset = p[2];
            m_current = m_presets[p[2]];
            ReplyBlocks(kReplyImageABlock, m_current.a, kImageABlockSize, out);
        } else {
            ++m_rejected;
        }
        break;
    case kCmdInputSource:
        m_inputSource = p[1];
        break;
    case kCmdImageAChunk:
    case kCmdImageBChunk:
    case kCmdImageCChunk:
        if (!WriteChunk(p[0] == kCmdImageAChunk   ? SimImage::A
                        : p[0] == kCmdImageBChunk ? SimImage::B
                                                  : SimImage::C,
                        p))
            ++m_rejected;
        break;
    case kCmdPresetName:
        // Saving copies the current setup into the slot, makes that slot current and stores the
        // name bytes after the index.
        if (p[1] < kPresetSlotCount) {
            m_curPreset = p[1];
            m_presets[p[1]] = m_current;
            std::copy(p.begin() + 2, p.begin() + kNamedLength, m_presetNames[p[1]].begin());
            out.push_back({kReplyPresetSaved});
        } else {
            ++m_rejected;
        }
        break;
    case kCmdRequestImageB:
        ReplyBlocks(kReplyImageBBlock, m_current.b, kImageBBlockSize, out);
        break;
    case kCmdEnterUpgrade:
        // On USB with re-enumeration the device takes the upgrade product id and gives no reply;
        // otherwise the state changes without touching the USB id and kReplyFirmwareWaiting
        // answers.
        if (transport == SimTransport::Usb && m_config.usbUpgradeReenumerates) {
            SetUpgradeLocked(Upgrade::Waiting);
        } else {
            m_upgrade = Upgrade::Waiting;
            out.push_back({kReplyFirmwareWaiting});
        }
        break;
    case kCmdFactoryReset:
        ResetLocked();
        ++m_factoryResets;
        break;
    case kCmdSceneExportStart: {
        const std::size_t blocks = m_scene.size() / kSceneBlockSize;
        // Export block numbers are low byte first, unlike firmware blocks: block 300 goes out as
        // 0x2C 0x01.
        for (std::size_t b = 0; b < blocks; ++b) {
            SimBytes r{kReplySceneExportBlock, static_cast<std::uint8_t>(b),
                       static_cast<std::uint8_t>(b >> 8)};
            r.insert(r.end(), m_scene.begin() + static_cast<std::ptrdiff_t>(b * kSceneBlockSize),
                     m_scene.begin() + static_cast<std::ptrdiff_t>((b + 1) * kSceneBlockSize));
            out.push_back(std::move(r));
        }
        break;
    }
    case kCmdChannelName:
        if (p[1] < kChannelCount) {
            std::copy(p.begin() + 2, p.begin() + kNamedLength, m_channelNames[p[1]].begin());
            out.push_back(NameReply(kReplyChannelName, p[1], m_channelNames[p[1]]));
        } else {
            ++m_rejected;
        }
        break;
    case kCmdRequestImageC: {
        SimBytes r{kReplyImageC, 0x00};
        r.insert(r.end(), m_current.c.begin(), m_current.c.end());
        out.push_back(std::move(r));
        break;
    }
    case kCmdDeletePresets: {
        // Mask is low byte first; bit k clears slot k + 1, so 0x0005 resets slots 1 and 3. Slot 0,
        // the current setup and the current preset are left alone.
        const unsigned mask = p[1] | p[2] << 8;
        const Setup defaults = DefaultSetup();
        for (int slot = 1; slot < kPresetSlotCount; ++slot)
            if (mask & (1u << (slot - 1))) {
                m_presets[slot] = defaults;
                m_presetNames[slot].fill(0);
            }
        out.push_back({kReplyPresetsDeleted});
        break;
    }
    case kCmdSceneBlock: {
        const std::size_t block = p[1] | std::size_t{p[2]} << 8;
        // An out-of-range block is dropped yet still acknowledged with its block number as sent.
        if ((block + 1) * kSceneBlockSize <= m_scene.size())
            std::copy(p.begin() + 3, p.begin() + kSceneBlockLength,
                      m_scene.begin() + static_cast<std::ptrdiff_t>(block * kSceneBlockSize));
        out.push_back({kReplySceneImportAck, p[1], p[2]});
        break;
    }
    case kCmdOptionFlags:
        m_optionBits = p[1];
        break;
    case kCmdStandbySetting:
        // 24-bit word, low byte first, sent back in the same order by the identity reply.
        m_setupWord = p[1] | p[2] << 8 | static_cast<std::uint32_t>(p[3]) << 16;
        break;
    case kCmdSignalDetectSetting:
        m_signalLevel = p[1];
        break;
    case kCmdFirmwareStart:
        // Starts the transfer afresh: buffer emptied, block size relearned, carrying transport
        // recorded so only its closing breaks the transfer off. The reply asks for block 0.
        SetUpgradeLocked(Upgrade::Receiving);
        m_upgradeTransport = transport;
        m_firmwareRx.clear();
        m_firmwareBlock = 0;
        m_firmwareLastStart = 0;
        out.push_back({kReplyFirmwareRequest, 0x00, 0x00});
        break;
    case kCmdFirmwareBlock:
        if (m_upgrade == Upgrade::Receiving)
            ReceiveFirmwareBlock(p, out);
        else
            ++m_rejected;
        break;
    case kCmdFirmwareLastByte:
        if (m_upgrade == Upgrade::Receiving)
            FinishFirmware(p[1], out);
        else
            ++m_rejected;
        break;
    case kCmdFirmwareDone:
        // Completion is counted before going back to Off; CSimCore::Handle compares this count
        // around each command.
        if (m_upgrade == Upgrade::Finishing) {
            ++m_upgradesCompleted;
            SetUpgradeLocked(Upgrade::Off);
        } else {
            ++m_rejected;
        }
        break;
    default:
        break;
    }
    return out;
}

SimConfig CSimDevice::Config() const {
    std::lock_guard lock(m_mutex);
    return m_config;
}

std::string CSimDevice::IdentityText() const {
    std::lock_guard lock(m_mutex);
    return m_identity;
}

int CSimDevice::ImageSize(SimImage image) const {
    std::lock_guard lock(m_mutex);
    // Image C has a fixed size; A and B sizes come from model class and firmware date.
    return image == SimImage::A ? m_sizeA : image == SimImage::B ? m_sizeB : kImageCSize;
}

SimBytes CSimDevice::Image(SimImage image) const {
    std::lock_guard lock(m_mutex);
    return ImageOf(m_current, image);
}

void CSimDevice::SetImage(SimImage image, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    SimBytes& img = ImageOf(m_current, image);
    // A shorter input leaves the image's tail as it was; a longer one is cut.
    std::copy_n(bytes.begin(), std::min(bytes.size(), img.size()), img.begin());
}

SimBytes CSimDevice::PresetImage(int slot, SimImage image) const {
    std::lock_guard lock(m_mutex);
    if (slot < 0 || slot >= kPresetSlotCount)
        return {};
    return ImageOf(m_presets[slot], image);
}

SimName CSimDevice::PresetName(int slot) const {
    std::lock_guard lock(m_mutex);
    return slot >= 0 && slot < kPresetSlotCount ? m_presetNames[slot] : SimName{};
}

SimName CSimDevice::ChannelName(int channel) const {
    std::lock_guard lock(m_mutex);
    return channel >= 0 && channel < kChannelCount ? m_channelNames[channel] : SimName{};
}

void CSimDevice::SetChannelName(int channel, std::span<const std::uint8_t> name) {
    std::lock_guard lock(m_mutex);
    if (channel < 0 || channel >= kChannelCount)
        return;
    // Zero-filled first, so a short name ends in zeros; a longer one is cut to kNameBytes.
    m_channelNames[channel].fill(0);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kNameBytes),
                m_channelNames[channel].begin());
}

int CSimDevice::CurrentPreset() const {
    std::lock_guard lock(m_mutex);
    return m_curPreset;
}

std::uint8_t CSimDevice::InputSource() const {
    std::lock_guard lock(m_mutex);
    return m_inputSource;
}

std::uint8_t CSimDevice::OptionBits() const {
    std::lock_guard lock(m_mutex);
    return m_optionBits;
}

std::uint32_t CSimDevice::SetupWord() const {
    std::lock_guard lock(m_mutex);
    return m_setupWord;
}

std::uint8_t CSimDevice::SignalLevel() const {
    std::lock_guard lock(m_mutex);
    return m_signalLevel;
}

int CSimDevice::SceneBlockCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_scene.size() / kSceneBlockSize);
}

SimBytes CSimDevice::SceneData() const {
    std::lock_guard lock(m_mutex);
    return m_scene;
}

CSimDevice::Upgrade CSimDevice::UpgradeState() const {
    std::lock_guard lock(m_mutex);
    return m_upgrade;
}

SimBytes CSimDevice::FirmwareImage() const {
    std::lock_guard lock(m_mutex);
    return m_firmwareImage;
}

bool CSimDevice::FirmwareChecksumOk() const {
    std::lock_guard lock(m_mutex);
    return m_firmwareOk;
}

int CSimDevice::FirmwareBlockSize() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_firmwareBlock);
}

int CSimDevice::UpgradesCompleted() const {
    std::lock_guard lock(m_mutex);
    return m_upgradesCompleted;
}

void CSimDevice::ConnectionClosed(SimTransport transport) {
    std::lock_guard lock(m_mutex);
    // Only a transfer carried by this transport falls back to Waiting; received bytes stay until
    // the next FirmwareStart.
    if ((m_upgrade == Upgrade::Receiving || m_upgrade == Upgrade::Finishing) &&
        m_upgradeTransport == transport)
        SetUpgradeLocked(Upgrade::Waiting);
}

void CSimDevice::RestartWaitingForFirmware(bool waiting) {
    std::lock_guard lock(m_mutex);
    SetUpgradeLocked(waiting ? Upgrade::Waiting : Upgrade::Off);
}

std::uint16_t CSimDevice::UsbProductId() const {
    std::lock_guard lock(m_mutex);
    return m_usbProduct;
}

std::uint64_t CSimDevice::UsbGeneration() const {
    std::lock_guard lock(m_mutex);
    return m_usbGeneration;
}

void CSimDevice::Reenumerate() {
    std::lock_guard lock(m_mutex);
    ++m_usbGeneration;
}

int CSimDevice::FactoryResets() const {
    std::lock_guard lock(m_mutex);
    return m_factoryResets;
}

int CSimDevice::RejectedCommands() const {
    std::lock_guard lock(m_mutex);
    return m_rejected;
}
