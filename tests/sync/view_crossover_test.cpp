// The response view of the real main window against the simulated device over loopback TCP: after
// each change of the store that does not come from the view (a read-all at start-up or after a
// reconnect, a preset recall, a PC parameter file, a factory reset) the view draws the current
// channel's whole crossover, and the other channels' crossovers for the overlays, as the store holds
// them. A scene import is not a row: it changes no value of the store, the setup it brings arrives
// with the next read-all.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "graph/spectrum.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "model/value_rules.h"
#include "resources/templates/main_dialog_ids.h"
#include "sim/simulated_device.h"
#include "tests/support/kora_test.h"
#include "tests/support/sim_console_dlg.h"

namespace {

constexpr int kOverlaid = 2; // CH3 changes too: its crossover is drawn as an overlay

// One crossover field of CH1 and CH3, moved away from the factory value (channels 1..6 keep their
// crossover at the end of their body in image A: low cut type, frequency, slope, high cut alike).
struct CrossoverField {
    const char* name;
    int offset; // in a channel's body
    bool word;  // a big-endian frequency, else one byte
    int value;
    int factory;
    int* store;
};

const CrossoverField kFields[] = {
    {"TypeOnly", 186, false, 1, 0, g_lowCutType},            // the low cut becomes Bessel
    {"SlopeOnly", 193, false, 6, kSlopeOff, g_highCutSlope}, // the high cut falls at 42 dB/oct
    {"Frequency", 187, true, 80, kFreqMin, g_lowCutFreq},    // the low cut moves to 80 Hz
};

void PrintTo(const CrossoverField& field, std::ostream* os) {
    *os << field.name;
}

SimBytes WithField(SimBytes a, const CrossoverField& field) {
    for (int c : {0, kOverlaid}) {
        int at = kImageAHeadSize + kImageABodySize * c + field.offset;
        if (field.word)
            a[at++] = static_cast<std::uint8_t>(field.value >> 8);
        a[at] = static_cast<std::uint8_t>(field.value & 0xFF);
    }
    return a;
}

class ViewCrossover;

// A path that changes the store; it sets `expected` to the value CH1's field holds after it.
struct Path {
    const char* name;
    void (ViewCrossover::*run)(const CrossoverField& field, int* expected);
};

void PrintTo(const Path& path, std::ostream* os) {
    *os << path.name;
}

class ViewCrossover : public KoraTest,
                      public ::testing::WithParamInterface<std::tuple<Path, CrossoverField>> {
  public:
    void StartUp(const CrossoverField& field, int* expected) {
        m_sim.Device().SetImage(SimImage::A, WithField(m_sim.Device().Image(SimImage::A), field));
        ASSERT_TRUE(Open());
        *expected = field.value;
    }
    void Reconnect(const CrossoverField& field, int* expected) {
        ASSERT_TRUE(Open());
        m_sim.Device().SetImage(SimImage::A, WithField(m_sim.Device().Image(SimImage::A), field));
        m_sim.CloseConnection();
        *expected = field.value;
        ASSERT_TRUE(ProcessEventsUntil([&] { return field.store[0] == field.value; }));
        ASSERT_TRUE(CSimConsoleDlg::WaitReadAll());
    }
    void PresetRecall(const CrossoverField& field, int* expected) {
        ASSERT_TRUE(Open());
        const SimBytes held = m_sim.Device().Image(SimImage::A);
        const SimBytes other = WithField(held, field);
        m_sim.Device().SetImage(SimImage::A, other);
        Boxes().Expect("Save the data successfully!", IDOK);
        ASSERT_TRUE(m_dlg->SavePresetToDevice(2, "Other"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return m_sim.Device().PresetImage(2, SimImage::A) == other; }));
        m_sim.Device().SetImage(SimImage::A, held);
        ASSERT_TRUE(m_dlg->LoadPresetFromDevice(2));
        *expected = field.value;
        ASSERT_TRUE(ProcessEventsUntil([&] { return field.store[0] == field.value; }));
        ASSERT_TRUE(CSimConsoleDlg::WaitReadAll());
    }
    void PcFile(const CrossoverField& field, int* expected) {
        ASSERT_TRUE(Open());
        // The file holds the setup with the field changed; the store keeps its own until the load.
        const int kept[2] = {field.store[0], field.store[kOverlaid]};
        field.store[0] = field.store[kOverlaid] = field.value;
        const auto text = BuildParamTextFile(CaptureParamFileSetup(m_dlg->GetOverlayMask()));
        field.store[0] = kept[0];
        field.store[kOverlaid] = kept[1];
        const QString path = m_dir.filePath("car.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(text.data()), static_cast<qint64>(text.size()));
        file.close();
        Boxes().ExpectFile(path);
        m_dlg->OnLoadParamsFromPc();
        *expected = field.value;
    }
    void FactoryReset(const CrossoverField& field, int* expected) {
        const SimBytes factory = m_sim.Device().Image(SimImage::A);
        m_sim.Device().SetImage(SimImage::A, WithField(factory, field));
        ASSERT_TRUE(Open());
        ASSERT_EQ(field.store[0], field.value);
        // The view draws the device's crossover, as after a click on CH1, and the ticks have run.
        m_dlg->OnBnClickedSelectChannel(0);
        TakeTicks();
        *expected = field.factory;
        m_dlg->SendMessage(WM_SETUP_ACTION, kSetupActionFactoryReset, 0);
        ASSERT_TRUE(ProcessEventsUntil([&] { return field.store[0] == *expected; }));
        ASSERT_TRUE(CSimConsoleDlg::WaitReadAll());
    }

  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_sim.StartTcp());
    }
    void TearDown() override {
        m_dlg.reset();
        AfxSetMainWnd(nullptr);
        QApplication::processEvents();
        KoraTest::TearDown();
    }
    // The window after its read-all.
    bool Open() {
        m_dlg = ConsoleDlgAfterReadAll(m_sim, Transport::Tcp);
        return m_dlg != nullptr;
    }
    // Q, frequency and gain are pushed first, one kind per tick; the crossover with the next.
    void TakeTicks() {
        for (int i = 0; i < 4; ++i)
            m_dlg->OnTimer(IDT_CURVE_SYNC);
    }
    CSpectrum& View() { return *m_dlg->GetDlgItemAs<CSpectrum>(IDC_SPECTRUM); }

    CSimulatedDevice m_sim{{.modelClass = 4, .firmwareDate = 210416}};
    std::unique_ptr<CSimConsoleDlg> m_dlg;
    QTemporaryDir m_dir;
};

const Path kPaths[] = {
    {"ReadAllAtStartUp", &ViewCrossover::StartUp},  {"ReadAllAfterReconnect", &ViewCrossover::Reconnect},
    {"PresetRecall", &ViewCrossover::PresetRecall}, {"PcParameterFile", &ViewCrossover::PcFile},
    {"FactoryReset", &ViewCrossover::FactoryReset},
};

int SlopeDb(int index) {
    return index >= 0 && index <= 7 ? 6 * (index + 1) : 0;
}

TEST_P(ViewCrossover, TheViewDrawsTheCrossoverTheStoreHolds) {
    const auto& [path, field] = GetParam();
    int expected = -1;
    (this->*path.run)(field, &expected);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(field.store[0], expected) << "the store took the change";
    ASSERT_EQ(field.store[kOverlaid], expected);
    TakeTicks();

    const CSpectrum& view = View();
    EXPECT_EQ(view.GetHighPassFreq(), g_lowCutFreq[0]);
    EXPECT_EQ(view.GetLowPassFreq(), g_highCutFreq[0]);
    EXPECT_EQ(view.GetHighPassType(), g_lowCutType[0]);
    EXPECT_EQ(view.GetLowPassType(), g_highCutType[0]);
    EXPECT_EQ(view.GetHighPassSlope(), SlopeDb(g_lowCutSlope[0]));
    EXPECT_EQ(view.GetLowPassSlope(), SlopeDb(g_highCutSlope[0]));
    EXPECT_TRUE(view.HoldsChannelCrossovers(g_lowCutFreq, g_highCutFreq, g_lowCutSlope, g_highCutSlope,
                                            g_lowCutType, g_highCutType))
        << "the overlays' crossovers";
    if (field.store == g_lowCutFreq) {
        EXPECT_EQ(view.GetSelectedFilter(), 0) << "a frequency from the device selects its handle";
    }
}

INSTANTIATE_TEST_SUITE_P(StoreChanges, ViewCrossover,
                         ::testing::Combine(::testing::ValuesIn(kPaths), ::testing::ValuesIn(kFields)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
