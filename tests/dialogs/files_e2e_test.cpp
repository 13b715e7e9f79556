// The preset and file dialogs of the real main window against simulated devices over loopback TCP:
// a preset saved under a name, recalled and deleted; a scene loaded into one device, saved from it
// and loaded into a second one; a PC parameter file that brings the device back to what it held, also
// when it is loaded while a recall's answer is still on its way.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <tuple>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/preset_manager.h"
#include "dialogs/preset_slot_dialogs.h"
#include "framework/framework.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/image_reads.h"
#include "link/link_state.h"
#include "link/sync/scene_transfer.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/param_images.h"
#include "resources/templates/preset_manager_ids.h"
#include "resources/templates/preset_slot_ids.h"
#include "sim/simulated_device.h"
#include "tests/dialogs/modal_driver.h"
#include "tests/support/held_reply.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/sim_console_dlg.h"

namespace {

// The upper bound for each wait on the simulated device.
constexpr int kLongWaitMs = 60000;

class FilesEndToEnd : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override {
        // The console is destroyed before the main-window pointer is cleared. Pending events are
        // then processed, before the base teardown.
        m_console.reset();
        AfxSetMainWnd(nullptr);
        QApplication::processEvents();
        KoraTest::TearDown();
    }
    // A new main window, linked to `sim` and through its read-all; false when it is not.
    bool OpenConsole(CSimulatedDevice& sim) {
        // Destroys the old console and resets process state first, so nothing from an earlier
        // device carries over into the new one.
        m_console.reset();
        AfxSetMainWnd(nullptr);
        ResetProcessState();
        m_console = ConsoleDlgAfterReadAll(sim, Transport::Tcp, kLongWaitMs);
        return m_console != nullptr;
    }
    CTestConsoleDlg& Console() { return *m_console; }
    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static void Click(CDialogEx& dlg, UINT id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static void Choose(CDialogEx& dlg, int slot) {
        dlg.GetDlgItemAs<CComboBox>(IDC_PRESET_SLOT)->SetCurSel(slot);
        // The change notification is sent by hand after the selection, so the dialog reacts as it
        // would to a user's choice.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_SLOT, CBN_SELCHANGE), 0);
    }
    // Saves the store to the device's `slot` under `name` through the save dialog; true once it ran.
    bool SaveToSlot(CTestConsoleDlg& console, int slot, const char* name) {
        ModalDriver<CSaveModeToDsp> save([&](CSaveModeToDsp& dlg) {
            Choose(dlg, slot);
            dlg.GetDlgItem(IDC_PRESET_NAME)->SetWindowText(name);
            Click(dlg, IDOK);
        });
        Boxes().Expect("Save the data successfully!", IDOK);
        console.SendMessage(WM_PRESET_ACTION, kPresetActionSave, 0);
        // Reports only that the dialog ran. Callers wait separately for the device's name and for
        // the success box.
        return save.Done();
    }
    // Every image on the device as the store serialises it.
    static bool DeviceHoldsTheStore(CSimulatedDevice& sim, CTestConsoleDlg& console) {
        std::uint8_t a[kImageACapacity] = {}, b[kImageBCapacity] = {}, c[kImageCSize] = {};
        SerializeImageA(a);
        SerializeImageB(console.GetOverlayMask(), b);
        SerializeImageC(c);
        const auto same = [&](SimImage image, const std::uint8_t* bytes) {
            const auto dev = sim.Device().Image(image);
            // Compares only as many bytes as the device image holds; the store buffers are sized
            // by capacity and must be at least that long.
            return std::memcmp(bytes, dev.data(), dev.size()) == 0;
        };
        return same(SimImage::A, a) && same(SimImage::B, b) && same(SimImage::C, c);
    }

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<CSimConsoleDlg> m_console;
};

std::string Trimmed(const SimName& name) {
    // Cuts the name at its first zero byte, or keeps all of it if there is none.
    return std::string(reinterpret_cast<const char*>(name.data()),
                       strnlen(reinterpret_cast<const char*>(name.data()), name.size()));
}

TEST_F(FilesEndToEnd, PresetSavedUnderANameRecalledAndDeleted) {
    CSimulatedDevice sim({.modelClass = 3, .firmwareDate = 201007});
    ASSERT_TRUE(OpenConsole(sim));
    CTestConsoleDlg& console = Console();

    g_chGain[2] = 77;
    ASSERT_TRUE(SaveToSlot(console, 3, "Bass"));
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Trimmed(sim.Device().PresetName(3)) == "Bass"; }, kLongWaitMs));
    // The success box arrives only after the device answers, so the test waits for it before
    // reading the slot image.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Boxes().Seen().size() == 1; }, kLongWaitMs));
    const auto saved = sim.Device().PresetImage(3, SimImage::A);

    g_chGain[2] = 300;
    // Waits until the live image differs from the saved slot, so the recall has something visible
    // to restore.
    ASSERT_TRUE(ProcessEventsUntil([&] { return sim.Device().Image(SimImage::A) != saved; }, kLongWaitMs));
    ModalDriver<CImportModeDsp> recall([](CImportModeDsp& dlg) {
        EXPECT_EQ(dlg.GetDlgItem(IDC_PRESET_NAME)->GetWindowText(), "Bass");
        Click(dlg, IDOK);
    });
    console.SendMessage(WM_PRESET_ACTION, kPresetActionRecall, 0);
    ASSERT_TRUE(recall.Done());
    ASSERT_TRUE(ProcessEventsUntil([] { return g_chGain[2] == 77; }, kLongWaitMs));
    EXPECT_EQ(g_curPreset.load(), 3);

    bool acknowledged = false;
    ModalDriver<CDialogDelectModeDsp> remove([&](CDialogDelectModeDsp& dlg) {
        // The third slot button is ticked, then OK sends the delete. The status is checked while
        // the dialog is still open, since it is gone once Cancel closes it.
        Click(dlg, IDC_PRESET_DELETE_SLOT1 + 2);
        Click(dlg, IDOK);
        acknowledged = ProcessEventsUntil(
            [&] { return dlg.GetDlgItem(IDC_PRESET_DELETE_STATUS)->GetWindowText() == "SUCCESS"; },
            kLongWaitMs);
        Click(dlg, IDCANCEL);
    });
    // The confirmation box is answered Yes.
    Boxes().Expect("Do you delect", IDYES);
    console.SendMessage(WM_PRESET_ACTION, kPresetActionDelete, 0);
    ASSERT_TRUE(remove.Done());
    EXPECT_TRUE(acknowledged);
    EXPECT_EQ(Trimmed(sim.Device().PresetName(3)), "");
}

TEST_F(FilesEndToEnd, SceneLoadedSavedAndLoadedIntoASecondDevice) {
    const QString inverted = PathOf("inverted.ini"), saved = PathOf("AllSound.ini");
    SimBytes scene;
    {
        CSimulatedDevice first({.modelClass = 2, .firmwareDate = 201007});
        ASSERT_TRUE(OpenConsole(first));
        // A file whose every byte differs from the device's, so each load shows.
        std::string text = "2\r\n22594\r\n";
        for (std::uint8_t b : first.Device().SceneData())
            text += std::to_string(255 - b) + "\r\n";
        const auto bytes = EncodeSceneFile(text);
        QFile f(inverted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        f.close();

        CDialogFile manager;
        ASSERT_TRUE(manager.Create());
        Boxes().ExpectFile(inverted);
        Click(manager, IDC_PM_LOAD_SCENE);
        // The load enters Loading at once and returns to Idle only when the transfer has finished,
        // so the test polls for Idle.
        ASSERT_EQ(manager.GetState(), CDialogFile::State::Loading);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return manager.GetState() == CDialogFile::State::Idle; }, kLongWaitMs));
        scene = first.Device().SceneData();
        EXPECT_EQ(scene[0], 255 - 7);

        Boxes().ExpectFile(saved);
        Click(manager, IDC_PM_SAVE_SCENE);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return manager.GetState() == CDialogFile::State::Idle; }, kLongWaitMs));
        ASSERT_TRUE(QFile::exists(saved));
    }
    CSimulatedDevice second({.modelClass = 2, .firmwareDate = 201007});
    ASSERT_TRUE(OpenConsole(second));
    ASSERT_NE(second.Device().SceneData(), scene);
    CDialogFile manager;
    ASSERT_TRUE(manager.Create());
    Boxes().ExpectFile(saved);
    Click(manager, IDC_PM_LOAD_SCENE);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return manager.GetState() == CDialogFile::State::Idle; }, kLongWaitMs));
    EXPECT_EQ(second.Device().SceneData(), scene);
}

TEST_F(FilesEndToEnd, ParameterFileBringsTheDeviceBackToWhatItHeld) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(OpenConsole(sim));
    CTestConsoleDlg& console = Console();
    g_chGain[9] = 123;
    g_eqGain[3][7] = 88;
    g_routeMask[2] = 0x3;
    g_mixGain[5][4] = 17;
    g_delayGroup[0] = 0x0006;
    // The snapshots are taken only once the device holds the whole store.
    ASSERT_TRUE(ProcessEventsUntil([&] { return DeviceHoldsTheStore(sim, console); }, kLongWaitMs));
    const auto a = sim.Device().Image(SimImage::A), b = sim.Device().Image(SimImage::B),
               c = sim.Device().Image(SimImage::C);

    const QString path = PathOf("car.txt");
    Boxes().ExpectFile(path);
    Boxes().Expect("Save the data successfully!", IDOK);
    Click(console, 1270); // the hidden save button
    ResetAll();
    g_routeMask[2] = 0;
    g_mixGain[5][4] = 0;
    g_delayGroup[0] = 0;
    // Waits until the reset reaches the device, so the load has a change to undo.
    ASSERT_TRUE(ProcessEventsUntil([&] { return sim.Device().Image(SimImage::A) != a; }, kLongWaitMs));

    Boxes().ExpectFile(path);
    Click(console, 1272); // the hidden load button
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return sim.Device().Image(SimImage::A) == a && sim.Device().Image(SimImage::B) == b &&
                   sim.Device().Image(SimImage::C) == c;
        },
        kLongWaitMs))
        <<
        [&] {
            std::string diff;
            for (auto [name, img, before] : {std::tuple{"A", SimImage::A, a}, std::tuple{"B", SimImage::B, b},
                                             std::tuple{"C", SimImage::C, c}}) {
                const auto now = sim.Device().Image(img);
                for (std::size_t i = 0; i < now.size(); ++i)
                    if (now[i] != before[i])
                        diff += std::string(name) + "[" + std::to_string(i) + "]=" + std::to_string(now[i]) +
                                "/" + std::to_string(before[i]) + " ";
            }
            return diff;
        }();
}

// The user's last change wins: a PC file loaded while the answer to a recall is still due ends the
// recall; its answer is passed over and the file goes to the device.
TEST_F(FilesEndToEnd, AParameterFileLoadedWhileARecallIsDueWins) {
    CSimulatedDevice sim({.modelClass = 1, .firmwareDate = 201007});
    ASSERT_TRUE(OpenConsole(sim));
    CTestConsoleDlg& console = Console();
    g_chGain[1] = 100; // slot 1: CH2 at -10 dB
    ASSERT_TRUE(SaveToSlot(console, 1, "Minus10"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Boxes().Seen().size() == 1; }, kLongWaitMs));
    const auto slot = sim.Device().PresetImage(1, SimImage::A);

    g_chGain[1] = 0; // the file: CH2 at 0, CH3 at -6 dB, the master at -20 dB
    g_chGain[2] = 60;
    g_masterAtten = 20;
    const QString path = PathOf("file.txt");
    Boxes().ExpectFile(path);
    Boxes().Expect("Save the data successfully!", IDOK);
    Click(console, 1270); // the hidden save button
    ASSERT_TRUE(ProcessEventsUntil([&] { return DeviceHoldsTheStore(sim, console); }, kLongWaitMs));
    const auto file = sim.Device().Image(SimImage::A);
    g_chGain[2] = 10; // CH3 at -1 dB
    ASSERT_TRUE(ProcessEventsUntil([&] { return DeviceHoldsTheStore(sim, console); }, kLongWaitMs));

    // Holds the device's reply to the image-A read, so the recall's answer stays due while the
    // file is loaded.
    CHeldReply held(sim, kCmdReadImageA);
    ModalDriver<CImportModeDsp> recall([](CImportModeDsp& dlg) {
        Choose(dlg, 1);
        Click(dlg, IDOK);
    });
    console.SendMessage(WM_PRESET_ACTION, kPresetActionRecall, 0);
    ASSERT_TRUE(recall.Done());
    // Ensures the reply is actually held before the load, so the load really happens during the
    // recall.
    ASSERT_TRUE(ProcessEventsUntil([&] { return held.Holding(); }, kLongWaitMs));
    Boxes().ExpectFile(path);
    Click(console, 1272); // the hidden load button
    // Right after the load, the store already holds the file's value.
    EXPECT_EQ(g_chGain[2], 60);
    held.Release();
    // The device recalls the slot, then takes the file.
    ASSERT_TRUE(ProcessEventsUntil([&] { return sim.Device().Image(SimImage::A) == file; }, kLongWaitMs));
    ASSERT_TRUE(ProcessEventsUntil([] { return g_imageAReads.InFlight() == 0; }, kLongWaitMs))
        << "the recall's answer came";
    // A fixed 300 ms wait whose result is ignored; it lets upload ticks run after the recall's
    // answer.
    ProcessEventsUntil([] { return false; }, 300); // upload ticks after it
    // The slot's 100 would show here if its answer had been decoded.
    EXPECT_EQ(g_chGain[1], 0) << "the slot was not decoded";
    EXPECT_EQ(g_chGain[2], 60);
    EXPECT_EQ(g_masterAtten, 20);
    EXPECT_TRUE(sim.Device().Image(SimImage::A) == file);
    EXPECT_FALSE(sim.Device().Image(SimImage::A) == slot);
    EXPECT_TRUE(DeviceHoldsTheStore(sim, console));
}

} // namespace
