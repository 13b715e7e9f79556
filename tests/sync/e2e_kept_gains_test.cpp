// The gains kept by band bypasses across the loads, against the simulated device: after a load that
// gives the console another setup (a read-all of another one, even one that differs only on a channel
// without bypassed bands, or of a device of another model class whose equaliser is the one held; a
// preset recall, a PC parameter file, a scene import, a factory reset) "BypassEQ" then "RestoreEQ" leaves on
// the device only what the loaded setup holds; after a read-all that brings back the setup the device held (a
// short link loss, also after an edit the device never received, or on a device whose image does not
// carry the channels the store holds off default) the bypassed bands come back.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "model/eq_bypass.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "model/propagation.h"
#include "tests/support/kora_test.h"
#include "tests/support/sim_console.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBand = 4;         // band 5, cut to -3 dB and bypassed before the load
constexpr int kUntouched = 2;    // a second channel with the same bypass
constexpr int kCut = 180;        // -3 dB
constexpr int kOtherChannel = 1; // the other setup differs only on CH2, which has no bypassed band,
constexpr int kOtherBand = 11;   // in band 12,
constexpr int kOtherGain = 130;  // at +2 dB

int GainOffset(int channel, int band) {
    return kImageAHeadSize + kImageABodySize * channel + 62 + 2 * band;
}

int DeviceGain(CSimulatedDevice& sim, int channel, int band) {
    const SimBytes a = sim.Device().Image(SimImage::A);
    const int at = GainOffset(channel, band);
    return (a[at] << 8) | a[at + 1];
}

// The link drops and the console reads the device anew.
void Reconnect(CSimulatedDevice& sim, CTestConsole& console) {
    sim.CloseConnection();
    ASSERT_TRUE(console.loop.RunUntil(
        [&] { return console.loop.progressDialogs == 2 && console.sync.UploadRunning(); }, 20s));
}

// An equaliser edit on the channel with the second bypass while the link is down: the read-all
// replaces it with the device's value.
void EditWhileTheLinkIsDown(CSimulatedDevice& sim, CTestConsole& console) {
    const std::uint16_t port = sim.Port();
    sim.StopTcp();
    ASSERT_TRUE(console.loop.RunUntil([&] { return !console.loop.IsLinkUp(); }, 10s));
    ASSERT_TRUE(SetBandGain(kUntouched, kOtherBand, kOtherGain));
    ASSERT_TRUE(sim.StartTcp(port));
    ASSERT_TRUE(console.loop.RunUntil(
        [&] { return console.loop.progressDialogs == 2 && console.sync.UploadRunning(); }, 20s));
    ASSERT_EQ(g_eqGain[kUntouched][kOtherBand], kEqGainFlat);
}

// Before the bypasses: a 16-channel PC file whose CH13..16 equaliser is off default, on a device whose
// image ends with CH12.
void PcFileWithUpperChannelsOffDefault(CSimulatedDevice&, CTestConsole&) {
    ParamFileSetup file = CaptureParamFileSetup(0);
    for (int c = 12; c < kChannelCount; ++c)
        file.eqGain[c][kOtherBand] = kOtherGain;
    const ParamFileParse parse = ParseParamTextFile(BuildParamTextFile(file), file);
    ASSERT_TRUE(parse.ok);
    ApplyParamFile(parse, g_firmwareDate);
    ASSERT_EQ(g_eqGain[15][kOtherBand], kOtherGain);
}

void AnotherSetupOnTheDevice(CSimulatedDevice& sim, CTestConsole& console) {
    SimBytes a = sim.Device().Image(SimImage::A);
    a[GainOffset(kOtherChannel, kOtherBand)] = 0;
    a[GainOffset(kOtherChannel, kOtherBand) + 1] = kOtherGain;
    sim.Device().SetImage(SimImage::A, a);
    Reconnect(sim, console);
    ASSERT_EQ(g_eqGain[kOtherChannel][kOtherBand], kOtherGain);
}

void RecallOfAPresetSavedBypassed(CSimulatedDevice&, CTestConsole& console) {
    ASSERT_TRUE(console.sync.SavePreset(2, "Flat", 4));
    ASSERT_TRUE(console.loop.RunUntil([&] { return console.presetSaved == 1; }, 5s));
    ASSERT_TRUE(console.sync.StartPresetRecall(2));
    ASSERT_TRUE(console.loop.RunUntil([&] { return console.sync.UploadRunning(); }, 5s));
}

void PcFileOfTheSetupHeld(CSimulatedDevice&, CTestConsole&) {
    const ParamFileSetup held = CaptureParamFileSetup(0);
    const ParamFileParse parse = ParseParamTextFile(BuildParamTextFile(held), held);
    ASSERT_TRUE(parse.ok);
    ApplyParamFile(parse, g_firmwareDate);
}

void SceneImport(CSimulatedDevice&, CTestConsole& console) {
    const SceneFormat format = SceneFormatFor(g_firmwareDate);
    std::string text = "2\r\n" + std::to_string(format.code) + "\r\n";
    for (int i = 0; i < 32 * format.blocks; ++i)
        text += "7\r\n";
    std::string error;
    ASSERT_TRUE(console.transfers.StartSceneImport(EncodeSceneFile(text), g_firmwareDate, &error)) << error;
    ASSERT_TRUE(console.loop.RunUntil(
        [&] { return console.transfers.Import().GetState() == SceneImport::State::Done; }, 30s));
}

// The device's factory reset, as the options dialog asks for it, and the read-all that follows.
void FactoryResetOfTheDevice(CSimulatedDevice&, CTestConsole& console) {
    console.sync.FactoryReset();
    ASSERT_TRUE(console.loop.RunUntil(
        [&] { return console.loop.progressDialogs == 2 && console.sync.UploadRunning(); }, 20s));
}

// The link drops and a device of `modelClass` answers on the port in place of `sim`, its image A
// beginning as the one `sim` holds: on every channel both carry, the equaliser held.
void LinkAnotherModelWithTheEqualiserHeld(CSimulatedDevice& sim, CTestConsole& console, int modelClass,
                                          std::unique_ptr<CSimulatedDevice>& next) {
    next = std::make_unique<CSimulatedDevice>(SimConfig{.modelClass = modelClass, .firmwareDate = 210416});
    next->Device().SetImage(SimImage::A, sim.Device().Image(SimImage::A));
    const std::uint16_t port = sim.Port();
    sim.StopTcp();
    ASSERT_TRUE(console.loop.RunUntil([&] { return !console.loop.IsLinkUp(); }, 10s));
    ASSERT_TRUE(next->StartTcp(port));
    ASSERT_TRUE(console.loop.RunUntil(
        [&] { return console.loop.progressDialogs == 2 && console.sync.UploadRunning(); }, 20s));
    ASSERT_EQ(g_modelClass.load(), modelClass);
}

using Step = std::function<void(CSimulatedDevice&, CTestConsole&)>;

struct Load {
    const char* name;
    Step run;
    int ch1, untouched; // band 5 of CH1 and of the untouched channel on the device at the end
    int modelClass = 4;
    Step beforeBypass = nullptr;
    int nextModelClass = -1; // the load links a device of this class in place of the first (run unused)
};

void PrintTo(const Load& load, std::ostream* os) {
    *os << load.name;
}

const Load kLoads[] = {
    {"ReadAllOfAnotherSetup", AnotherSetupOnTheDevice, kEqGainFlat, kEqGainFlat},
    {"ReadAllOfTheSameSetup", [](CSimulatedDevice& sim, CTestConsole& console) { Reconnect(sim, console); },
     kCut, kCut},
    {"PresetRecall", RecallOfAPresetSavedBypassed, kEqGainFlat, kEqGainFlat},
    {"PcParameterFile", PcFileOfTheSetupHeld, kEqGainFlat, kEqGainFlat},
    {"SceneImport", SceneImport, kEqGainFlat, kEqGainFlat},
    {"FactoryReset", FactoryResetOfTheDevice, kEqGainFlat, kEqGainFlat},
    {"ReadAllAfterAnEditWhileTheLinkWasDown", EditWhileTheLinkIsDown, kCut, kCut},
    {"ReadAllOfASixChannelDeviceAfterA16ChannelPcFile", Reconnect, kCut, kCut, 0,
     PcFileWithUpperChannelsOffDefault},
    {"ReadAllOfASixChannelDeviceWithTheEqualiserHeld", nullptr, kEqGainFlat, kEqGainFlat, 4, nullptr, 0},
    {"ReadAllOfA16ChannelDeviceWithTheEqualiserHeld", nullptr, kEqGainFlat, kEqGainFlat, 0, nullptr, 4},
};

class KeptGainsAcrossALoad : public KoraTest, public ::testing::WithParamInterface<Load> {};

TEST_P(KeptGainsAcrossALoad, RestoreEqBringsBackOnlyWhatTheLoadedSetupHolds) {
    const Load& load = GetParam();
    CSimulatedDevice sim({.modelClass = load.modelClass, .firmwareDate = 210416});
    auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(console);
    if (load.beforeBypass) {
        load.beforeBypass(sim, *console);
        if (HasFatalFailure())
            return;
    }

    // Band 5 of CH1 and of a second channel cut to -3 dB on the device, then bypassed there.
    for (int c : {0, kUntouched}) {
        g_curChannel = c;
        ASSERT_TRUE(SetBandGain(c, kBand, kCut));
    }
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return DeviceGain(sim, 0, kBand) == kCut && DeviceGain(sim, kUntouched, kBand) == kCut; }, 5s));
    for (int c : {0, kUntouched}) {
        g_curChannel = c;
        ToggleBandBypass(kBand);
    }
    g_curChannel = 0;
    ASSERT_TRUE(console->loop.RunUntil(
        [&] {
            return DeviceGain(sim, 0, kBand) == kEqGainFlat &&
                   DeviceGain(sim, kUntouched, kBand) == kEqGainFlat;
        },
        5s));

    std::unique_ptr<CSimulatedDevice> next;
    if (load.nextModelClass < 0)
        load.run(sim, *console);
    else
        LinkAnotherModelWithTheEqualiserHeld(sim, *console, load.nextModelClass, next);
    if (HasFatalFailure())
        return;
    CSimulatedDevice& device = next ? *next : sim; // linked at the end

    // Band 10 to +2 dB, "BypassEQ", "RestoreEQ".
    ASSERT_TRUE(SetBandGain(0, 9, 130));
    ASSERT_TRUE(ToggleAllBandsBypass());
    ASSERT_FALSE(ToggleAllBandsBypass());
    SerializeImageA();
    const SimBytes store(g_imageA, g_imageA + GetImageASize());
    ASSERT_TRUE(console->loop.RunUntil([&] { return device.Device().Image(SimImage::A) == store; }, 5s));
    EXPECT_EQ(DeviceGain(device, 0, kBand), load.ch1);
    EXPECT_EQ(DeviceGain(device, kUntouched, kBand), load.untouched);
    EXPECT_EQ(DeviceGain(device, 0, 9), 130);
}

INSTANTIATE_TEST_SUITE_P(Loads, KeptGainsAcrossALoad, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
