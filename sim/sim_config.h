#pragma once
// What the simulated device is: model, firmware date and the few behaviours a test may switch.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "model/device_info.h"

using SimBytes = std::vector<std::uint8_t>;

enum class SimTransport { Usb, Tcp };

struct SimConfig {
    int modelClass = 2;     // 0..4: 6, 8, 12, 10 and 16 output channels
    bool modelPlus = false; // class 1 only: the variant that reports '7'
    bool modelFamily = false;
    int firmwareDate = 201007; // yymmdd as the identity text writes it
    std::uint8_t saveMode = 0;
    std::string identityText{}; // 14 characters; empty: built from the fields above
    bool startInUpgradeMode = false;
    // On USB, 0x14 makes the device re-enumerate with the upgrade product id; otherwise it answers 0xFE.
    bool usbUpgradeReenumerates = true;
};

// The 14 identity characters: t[2] the model letter, t[3] the family letter, t[6..11] the date.
std::string BuildIdentityText(const SimConfig& config);

// Output channel count of a model class, and the class of a channel count (-1 when there is none).
int ChannelsOfModelClass(int modelClass);
int ModelClassForChannels(int channels);

// Hex dump "0F 4B FF" for logs and test messages.
std::string HexBytes(std::span<const std::uint8_t> bytes);
