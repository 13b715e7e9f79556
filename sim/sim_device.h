#pragma once
// The protocol engine of the simulated device: what the device holds and how it answers each command.
// Transport-independent and thread-safe: every call takes the engine's lock.

#include "sim/sim_config.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

enum class SimImage { A, B, C };

using SimName = std::array<std::uint8_t, kNameBytes>;

class CSimDevice {
  public:
    explicit CSimDevice(const SimConfig& config = {});

    // Acts on one command payload (command code first) that came in over `transport` and returns the
    // reply payloads (reply code first), in the order the device sends them.
    std::vector<SimBytes> HandleCommand(std::span<const std::uint8_t> payload, SimTransport transport);

    // Factory state: default images, empty names, slot 0 current, scene pattern.
    void FactoryReset();

    SimConfig Config() const;
    std::string IdentityText() const;
    int ImageSize(SimImage image) const;
    SimBytes Image(SimImage image) const;
    // Replaces the current image's bytes from offset 0 (at most the image's size); for tests.
    void SetImage(SimImage image, std::span<const std::uint8_t> bytes);
    SimBytes PresetImage(int slot, SimImage image) const;
    SimName PresetName(int slot) const;
    SimName ChannelName(int channel) const;
    void SetChannelName(int channel, std::span<const std::uint8_t> name);
    int CurrentPreset() const;
    std::uint8_t InputSource() const;
    std::uint8_t OptionBits() const;
    std::uint32_t SetupWord() const;
    std::uint8_t SignalLevel() const;
    int SceneBlockCount() const;
    SimBytes SceneData() const;

    // Firmware upgrade as the device sees it.
    enum class Upgrade { Off, Waiting, Receiving, Finishing };
    Upgrade UpgradeState() const;
    // The received image (data and its final checksum byte) of the last completed transfer.
    SimBytes FirmwareImage() const;
    bool FirmwareChecksumOk() const;
    int FirmwareBlockSize() const;
    int UpgradesCompleted() const;
    // The connection over `transport` closed: a transfer it carried is broken off and the device
    // waits for firmware again, as it starts under --upgrade-mode.
    void ConnectionClosed(SimTransport transport);
    // Restarts the device waiting for firmware (as under --upgrade-mode) or in normal operation: for
    // tests, another device in its place. On USB it re-enumerates when its product id changes.
    void RestartWaitingForFirmware(bool waiting);

    // Product id the device shows on USB, and a counter that moves whenever it re-enumerates.
    std::uint16_t UsbProductId() const;
    std::uint64_t UsbGeneration() const;
    // The device left the bus: handles opened before stay dead even when it comes back.
    void Reenumerate();

    int FactoryResets() const;
    // Commands refused as too short, malformed or unknown.
    int RejectedCommands() const;

  private:
    struct Setup {
        SimBytes a, b, c;
    };
    template <class S> static auto& ImageOf(S& setup, SimImage image) {
        return image == SimImage::A ? setup.a : image == SimImage::B ? setup.b : setup.c;
    }
    Setup DefaultSetup() const;
    void ResetLocked();
    void SetUpgradeLocked(Upgrade state);
    static void ReplyBlocks(std::uint8_t code, const SimBytes& img, std::size_t block,
                            std::vector<SimBytes>& out);
    void ReplyNames(std::vector<SimBytes>& out) const;
    bool WriteChunk(SimImage image, std::span<const std::uint8_t> p);
    void ReceiveFirmwareBlock(std::span<const std::uint8_t> p, std::vector<SimBytes>& out);
    void FinishFirmware(std::uint8_t sum, std::vector<SimBytes>& out);

    mutable std::mutex m_mutex; // guards everything below
    SimConfig m_config;
    std::string m_identity;
    int m_sizeA = 0;
    int m_sizeB = 0;
    Setup m_current;
    std::array<Setup, kPresetSlotCount> m_presets;
    std::array<SimName, kPresetSlotCount> m_presetNames{};
    std::array<SimName, kChannelCount> m_channelNames{};
    int m_curPreset = 0;
    std::uint8_t m_inputSource = 0;
    std::uint8_t m_optionBits = 0;
    std::uint32_t m_setupWord = 0;
    std::uint8_t m_signalLevel = 0;
    SimBytes m_scene;
    Upgrade m_upgrade = Upgrade::Off;
    SimTransport m_upgradeTransport = SimTransport::Tcp; // the link that carries the transfer
    SimBytes m_firmwareRx;
    std::size_t m_firmwareBlock = 0;
    std::size_t m_firmwareLastStart = 0;
    SimBytes m_firmwareImage;
    bool m_firmwareOk = false;
    int m_upgradesCompleted = 0;
    std::uint16_t m_usbProduct = kDeviceProductNormal;
    std::uint64_t m_usbGeneration = 0;
    int m_factoryResets = 0;
    int m_rejected = 0;
};
