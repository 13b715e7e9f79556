// The real main dialog against the simulated device over loopback TCP and its HID backend: a routing
// toggle, a source change, the high-level mix and a mixer cell reach the device, and an open mixer
// follows an image B that the device sends meanwhile.
#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "framework/combo_box.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/link_state.h"
#include "mixer/dialog_ch_input_vol.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "resources/templates/main_dialog_ids.h"
#include "resources/templates/mixer_ids.h"
#include "sim/simulated_device.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/sim_console_dlg.h"
#include "tests/support/test_console_dlg.h"

namespace {

class MixerEndToEnd : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
    void TearDown() override {
        AfxSetMainWnd(nullptr);
        QApplication::processEvents();
        KoraTest::TearDown();
    }
    void RoutingSourceMixAndMixerCell(bool usb);
};

void Command(CWnd& dlg, UINT id, UINT code) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)));
}

void TypeAndEnter(CEditGain& cell, const char* text) {
    cell.SetFocus();
    cell.SetSel(0, -1);
    QTest::keyClick(&cell, Qt::Key_Delete);
    QTest::keyClicks(&cell, text);
    QTest::keyClick(&cell, Qt::Key_Return);
}

TEST_F(MixerEndToEnd, RoutingSourceMixAndMixerCellReachTheDevice) {
    for (const bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "usb" : "tcp");
        ResetProcessState();
        RoutingSourceMixAndMixerCell(usb);
    }
}

void MixerEndToEnd::RoutingSourceMixAndMixerCell(bool usb) {
    CSimulatedDevice sim({.modelClass = 1, .firmwareDate = 210416});
    auto dlg = ConsoleDlgAfterReadAll(sim, usb ? Transport::Usb : Transport::Tcp);
    ASSERT_TRUE(dlg);
    ASSERT_EQ(g_modelClass.load(), 1);

    // A routing dot of a bridged pair: both masks change.
    g_linkPair[1] = 1;
    const uint32_t before = g_routeMask[2];
    Command(*dlg, kRouteButtonId[2][5], BN_CLICKED);
    ASSERT_NE(g_routeMask[2], before);
    ASSERT_EQ(g_routeMask[3] & 0x20, g_routeMask[2] & 0x20);

    // The source: AUX, sent at once; the device reports it back from then on.
    auto* combo = dlg->GetDlgItemAs<CComboBox>(IDC_INPUT_SOURCE);
    ASSERT_TRUE(combo);
    while (combo->GetCount() < 4)
        combo->AddString(QStringLiteral("item"));
    combo->SetCurSel(1);
    Command(*dlg, IDC_INPUT_SOURCE, CBN_SELCHANGE);
    ASSERT_TRUE(ProcessEventsUntil([&] { return sim.Device().InputSource() == 2; }));

    // The high-level mix, allowed under AUX.
    const uint8_t mixBefore = g_hiMixOn;
    Command(*dlg, IDC_HI_MIX, BN_CLICKED);
    ASSERT_NE(g_hiMixOn, mixBefore);

    // A mixer cell of the AUX rows, typed in the open mixer.
    bool done = false;
    QTimer::singleShot(0, [&] {
        auto* mixer = dynamic_cast<CDialogChInputVol*>(QApplication::activeModalWidget());
        if (mixer) {
            ShowActive(mixer);
            TypeAndEnter(mixer->CellEdit(0, 6), "-17");
            EXPECT_EQ(GetMixGain(0, 0x40), 17);
            EXPECT_TRUE(DeviceHoldsImageB(sim, 20000));
            mixer->EndDialog(IDCANCEL);
        }
        done = true;
    });
    Command(*dlg, IDC_INPUT_VOLUME, BN_CLICKED); // runs the mixer modally
    ASSERT_TRUE(done);
    EXPECT_TRUE(DeviceHoldsImageB(sim, 20000));
    const auto b = sim.Device().Image(SimImage::B);
    std::memcpy(g_imageB, b.data(), b.size());
    EXPECT_EQ(g_imageB[48] & 0x80, g_hiMixOn == 1 ? 0x80 : 0);
    dlg->SendMessage(WM_CLOSE);
}

// The device changes the source while the mixer is open: with the next status tick its labels take the
// new source's colours and the band moves, while the live cells stay those of the opening.
TEST_F(MixerEndToEnd, ASourceChangeRecoloursTheOpenMixersLabels) {
    g_modelClass = 1;
    g_inputSource = 1;
    CTestConsoleDlg dlg(NoThreads());
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    for (UINT timer : {IDT_STATUS, IDT_LINK_POLL, IDT_PARAM_SYNC, IDT_CURVE_SYNC})
        dlg.KillTimer(timer);
    bool done = false;
    QTimer::singleShot(0, [&] {
        auto* mixer = dynamic_cast<CDialogChInputVol*>(QApplication::activeModalWidget());
        EXPECT_TRUE(mixer) << "the mixer runs";
        if (mixer) {
            auto labelText = [&](int k) {
                const CtlColor* cc = mixer->GetDlgItem(kMixRowLabelId[k])->CtlColorAnswer();
                return cc ? cc->text : COLORREF(0);
            };
            EXPECT_EQ(labelText(0), RGB(255, 255, 255));
            EXPECT_EQ(labelText(10), RGB(153, 153, 153));
            g_inputSource = 3;
            dlg.SendMessage(WM_TIMER, IDT_STATUS, 0);
            EXPECT_EQ(labelText(0), RGB(153, 153, 153));
            EXPECT_EQ(labelText(10), RGB(255, 255, 255));
            EXPECT_TRUE(mixer->GetDlgItem(kMixEditId[0][0])->IsWindowEnabled());
            EXPECT_FALSE(mixer->GetDlgItem(kMixEditId[0][10])->IsWindowEnabled());
            mixer->EndDialog(IDCANCEL);
        }
        done = true;
    });
    Command(dlg, IDC_INPUT_VOLUME, BN_CLICKED);
    ASSERT_TRUE(done);
    dlg.SendMessage(WM_CLOSE);
}

// The device sends image B while the mixer is open (a preset recall): the cells show its values, and
// leaving the cell that had the focus writes nothing old over them.
TEST_F(MixerEndToEnd, AnOpenMixerShowsANewImageBAndKeepsIt) {
    CSimulatedDevice sim({.modelClass = 2, .firmwareDate = 210416});
    auto dlg = ConsoleDlgAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(dlg);
    ASSERT_EQ(g_inputSource.load(), 1);

    bool done = false;
    QTimer::singleShot(0, [&] {
        auto* mixer = dynamic_cast<CDialogChInputVol*>(QApplication::activeModalWidget());
        if (mixer) {
            ShowActive(mixer);
            CEditGain& cell = mixer->CellEdit(0, 0);
            TypeAndEnter(cell, "-17");
            EXPECT_TRUE(DeviceHoldsImageB(sim, 20000));
            cell.SetFocus();
            // The preset's own table (CH1 Hi.1 is not 17 there) comes back with image B while the cell
            // keeps the focus.
            EXPECT_TRUE(dlg->LoadPresetFromDevice(1));
            EXPECT_TRUE(
                ProcessEventsUntil([&] { return GetMixGain(0, 1) != 17 && g_progress.load() == 1000; }));
            const int fromDevice = GetMixGain(0, 1);
            std::string text;
            FormatMixGainText(text, 0, 1);
            EXPECT_EQ(cell.GetWindowText().toStdString(), text);
            mixer->CellEdit(1, 0).SetFocus(); // the cell commits as it loses the focus
            EXPECT_EQ(GetMixGain(0, 1), fromDevice);
            mixer->EndDialog(IDCANCEL);
        }
        done = true;
    });
    Command(*dlg, IDC_INPUT_VOLUME, BN_CLICKED);
    ASSERT_TRUE(done);
    dlg->SendMessage(WM_CLOSE);
}

} // namespace
