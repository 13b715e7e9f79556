// The main window's file handlers: the PC parameter file through the file-dialog seam, the C-source
// export's four files, and the launchers of the preset dialogs.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dialogs/preset_manager.h"
#include "dialogs/preset_slot_dialogs.h"
#include "framework/dpi.h"
#include "framework/framework.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "graph/spectrum.h"
#include "model/c_source_export.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "resources/layout/main_layout.h"
#include "resources/templates/main_dialog_ids.h"
#include "resources/templates/preset_slot_ids.h"
#include "tests/dialogs/modal_driver.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/kora_test.h"
#include "tests/support/queued_commands.h"
#include "tests/support/test_console_dlg.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies into a byte vector so saved bytes compare element by element with what BuildParamTextFile
// returns.
std::vector<std::uint8_t> Bytes(const QByteArray& a) {
    return {a.begin(), a.end()};
}

class ConsoleFiles : public KoraTest {
  protected:
    // Order matters here: the application exists before the dialog is built, and the dialog is the
    // main window before Create runs. ResetAll comes last, so every test starts from reset model
    // globals.
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        m_dlg = std::make_unique<CTestConsoleDlg>(NoThreads());
        AfxSetMainWnd(m_dlg.get());
        ASSERT_TRUE(m_dlg->Create());
        ResetAll();
    }
    // Queued commands are drained while the dialog still exists. The main-window pointer is
    // cleared only after the dialog is destroyed, so it is never left pointing at a dead window.
    void TearDown() override {
        TakeQueuedCommands();
        m_dlg.reset();
        AfxSetMainWnd(nullptr);
        KoraTest::TearDown();
    }
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }
    CTestConsoleDlg& Dlg() { return *m_dlg; }
    // Looks up a control by ID and reads its caption; the control must exist.
    QString Text(UINT id) { return m_dlg->GetDlgItem(id)->GetWindowText(); }

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<CTestConsoleDlg> m_dlg;
};

// Sets several model values, saves through the file-dialog seam, then resets, loads the same file,
// and checks that both the globals and the on-screen captions came back.
TEST_F(ConsoleFiles, ParameterFileSavedAndLoadedBackRefreshesTheWindow) {
    g_firmwareDate = 201007;
    g_chGain[2] = kChGainOff;
    g_phaseBits = 1 << 2;
    g_eqGain[0][3] = 100;
    g_delayStep[1] = 250;
    g_subwooferMask = 0x30;
    const QString path = PathOf("car.txt");
    Boxes().ExpectFile(path);
    Boxes().Expect("Save the data successfully!", IDOK);
    Dlg().OnSaveParamsToPc();
    const auto request = Boxes().SeenFiles().back(); // a copy: SeenFiles returns a temporary
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.fileName, "CarModel_Data");
    EXPECT_EQ(request.defaultExt, "txt");
    // The saved bytes must equal the text file built from the same state captured now, so save and
    // BuildParamTextFile agree byte for byte.
    EXPECT_EQ(Bytes(ReadAll(path)), BuildParamTextFile(CaptureParamFileSetup(0)));

    ResetAll();
    // The mask is zeroed here so the check after the load can pass only if the file restored 0x30.
    g_subwooferMask = 0;
    Boxes().ExpectFile(path);
    Dlg().OnLoadParamsFromPc();
    EXPECT_EQ(g_chGain[2], kChGainOff);
    EXPECT_EQ(g_eqGain[0][3], 100);
    EXPECT_EQ(g_delayStep[1], 250u);
    EXPECT_EQ(g_subwooferMask, 0x30);
    // Gain kChGainOff on channel 2 must show as the mute caption, bit 2 of the phase bits as 180°,
    // and the stored 100 in EQ band 3 as "5.0".
    EXPECT_EQ(Text(kMuteButtonId[2]), QString::fromUtf8("静音"));
    EXPECT_EQ(Text(kPhaseButtonId[2]), " 180°");
    EXPECT_EQ(Text(kEqGainEditFirstId + 3), "5.0");
    EXPECT_TRUE(TakeQueuedCommands().empty()) << "a load sends nothing itself";
}

// The load repaints what the file changed (link, bridge and curve buttons, the channel buttons and the
// marker line under the current channel): the screen afterwards is what a repaint of everything draws.
TEST_F(ConsoleFiles, LoadedParameterFileLeavesNoStaleButtonOnScreen) {
    auto* view = Dlg().GetDlgItemAs<CSpectrum>(IDC_SPECTRUM);
    ASSERT_NE(view, nullptr);
    g_firmwareDate = 201007;
    g_linkPair[1] = 1;
    g_linkGroups[4] = 0x0030;
    g_delayUnit = 1;
    // The overlay mask 0b1001 goes into the saved file; it is set to 0 after the reset and must
    // read 0b1001 again after the load.
    view->SetOverlayMask(0b1001);
    const QString path = PathOf("links.txt");
    Boxes().ExpectFile(path);
    Boxes().Expect("Save the data successfully!", IDOK);
    Dlg().OnSaveParamsToPc();

    ResetAll();
    view->SetOverlayMask(0);
    // The current channel is set after the reset and before the window is shown, so the marker
    // line is drawn under channel 3 when the load repaints.
    g_curChannel = 3;
    Dlg().show();
    QCoreApplication::processEvents();
    // Grabs the pixels the window shows on screen, not a fresh render, so stale paint would be
    // caught.
    auto shown = [&] { return Dlg().screen()->grabWindow(Dlg().winId()).toImage(); };
    Boxes().ExpectFile(path);
    Dlg().OnLoadParamsFromPc();
    // The curve tick hands the loaded curves to the view; run it now so no tick lands between the grabs.
    Dlg().OnTimer(IDT_CURVE_SYNC);
    QCoreApplication::processEvents();
    ASSERT_EQ(g_linkGroups[4], 0x0030);
    ASSERT_EQ(view->GetOverlayMask(), 0b1001);
    const QImage loaded = shown();
    // Repaints the dialog and every visible child, then grabs again; equal images mean the load
    // left nothing stale.
    Dlg().repaint();
    for (QWidget* w : Dlg().findChildren<QWidget*>())
        if (w->isVisible())
            w->repaint();
    EXPECT_EQ(shown(), loaded);
    const auto line = ChannelMarkerRect(g_modelClass, g_dpiX, 3);
    ASSERT_TRUE(line);
    // One pixel right of the marker's left edge, on its top row, must be the marker grey.
    EXPECT_EQ(loaded.pixelColor(line->left + 1, line->top), QColor(198, 198, 198)) << "marker line";
    Dlg().hide();
}

// Four refused inputs: valid bytes under an uppercase .TXT name, a file with its first byte
// altered, an empty file, and a path that does not exist. Each must show the mismatch box and
// leave the model untouched.
TEST_F(ConsoleFiles, RefusedParameterFilesChangeNothing) {
    const auto good = BuildParamTextFile(CaptureParamFileSetup(0));
    auto badVersion = good;
    badVersion[0] = '3';
    auto write = [&](const QString& name, const std::vector<std::uint8_t>& bytes) {
        QFile f(PathOf(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return PathOf(name);
    };
    // The test expects even the unmodified content to be refused when the extension is written in
    // uppercase.
    const QString cases[] = {write("upper.TXT", good), write("version.txt", badVersion),
                             write("empty.txt", {}), PathOf("missing.txt")};
    for (const QString& path : cases) {
        // Both delay values are set again on each pass, so a change made by an earlier case cannot
        // hide one made by this case.
        g_delayStep[0] = 17;
        g_delayStep[1] = 3;
        Boxes().ExpectFile(path);
        Boxes().Expect("Failure. File mismatch", IDOK);
        Dlg().OnLoadParamsFromPc();
        EXPECT_EQ(g_delayStep[0], 17u) << path.toStdString();
    }
}

TEST_F(ConsoleFiles, RepairedLinesAreReportedAfterTheLoad) {
    auto bytes = BuildParamTextFile(CaptureParamFileSetup(0));
    // Line 13, the master, becomes 61: "0\r\n" -> "61\r\n" is not in place, so build the lines anew.
    std::string text;
    // The file stores each character as two bytes with the character byte first, so taking every
    // even byte yields the text; for example, "0\0\r\0\n\0" becomes "0\r\n". The bound i + 1 <
    // size drops a trailing odd byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char>(bytes[i]);
    std::size_t pos = 0;
    // Skipping 13 line ends leaves pos at the start of the line after them, the line the comment
    // above numbers 13 when counting from 0.
    for (int line = 0; line < 13; ++line)
        pos = text.find("\r\n", pos) + 2;
    text.replace(pos, text.find("\r\n", pos) - pos, "61");
    QFile f(PathOf("master.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Re-encodes each character followed by a zero byte. Because "61" replaces "0", the file grows
    // by one character pair.
    for (char ch : text)
        f.write(QByteArray(1, ch) + QByteArray(1, '\0'));
    f.close();
    Boxes().ExpectFile(PathOf("master.txt"));
    Boxes().Expect("File error,some parameters cannot be imported.", IDOK);
    Dlg().OnLoadParamsFromPc();
    // The out-of-range master must be stored as off, not 0, and its mute button must show the mute
    // caption.
    EXPECT_EQ(g_masterAtten, kMasterAttenOff) << "off, never 0 dB";
    EXPECT_EQ(Text(IDC_MASTER_MUTE), QString::fromUtf8("静音"));
}

TEST_F(ConsoleFiles, AFailedSaveIsReportedNeverAsSuccess) {
    // The target's directories do not exist, so the write fails, and the only box expected is the
    // failure box, not the success one.
    Boxes().ExpectFile(PathOf("no/such/dir/car.txt"));
    Boxes().Expect("could not be written", IDOK);
    Dlg().OnSaveParamsToPc();
    // An empty optional stands for Cancel in the file dialog; no box is expected afterwards.
    Boxes().ExpectFile(std::nullopt); // Cancel writes nothing
    Dlg().OnSaveParamsToPc();
}

TEST_F(ConsoleFiles, ExportWritesFourFilesAndLeavesTheSlotAlone) {
    g_modelClass = 0;
    g_firmwareDate = 201007;
    // The current preset 2 and the slot-3 name "Old" are set before the export so the checks below
    // can show the export changed neither of them.
    g_curPreset = 2;
    std::memcpy(g_presetName[3], "Old", 4);
    const QString path = PathOf("setup.c");
    Boxes().ExpectFile(path);
    // The slot dialog is driven to choose slot 3 under "Car"; the export must use that choice
    // without touching the live preset state.
    ModalDriver<CSaveModeToDsp> user([](CSaveModeToDsp& dlg) {
        dlg.GetDlgItemAs<CComboBox>(IDC_PRESET_SLOT)->SetCurSel(3);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_SLOT, CBN_SELCHANGE), 0);
        dlg.GetDlgItem(IDC_PRESET_NAME)->SetWindowText("Car");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Dlg().OnExportMcuParams();
    EXPECT_TRUE(user.Done());
    std::uint8_t a[kImageACapacity] = {};
    SerializeImageA(a);
    // The chosen file must hold image A as C-source array text. The files named with the suffixes
    // "2" and "3", plus Name1.c in the same directory, make up the four files.
    EXPECT_EQ(ReadAll(path).toStdString(), CSourceArrayText("EQ_USER_PARA_NUM", "EqUser", a, 2371));
    EXPECT_TRUE(ReadAll(path + "2").startsWith("//#define SAVE_PARA_2_END                 341\r\n"));
    EXPECT_TRUE(ReadAll(path + "3").startsWith("//#define SAVE_PARA_3_END                 36\r\n"));
    const QByteArray name = ReadAll(PathOf("Name1.c"));
    EXPECT_TRUE(name.startsWith(QByteArray("{\0"
                                           "0\0x\0"
                                           "4\0"
                                           "3\0,\0 \0",
                                           14)));
    // 2 × (1 + 20 × 4 + 19 × 2 + 1) = 240 bytes: two bytes per character, covering the opening
    // brace, 20 four-character entries, 19 two-character separators, and the closing character.
    EXPECT_EQ(name.size(), 2 * (1 + 20 * 4 + 19 * 2 + 1));
    EXPECT_EQ(g_exportCounter, 2);
    EXPECT_EQ(g_curPreset.load(), 2) << "the export works on a copy";
    EXPECT_STREQ(g_presetName[3], "Old");
    EXPECT_TRUE(TakeQueuedCommands().empty());

    // A second export asks before replacing the files beside the chosen one.
    Boxes().ExpectFile(path);
    Boxes().Expect("already exists", IDNO);
    const QByteArray before = ReadAll(path + "2");
    // A gain changed between the two exports would alter a rewritten file, so bytes that still
    // match prove nothing was written after the No.
    g_chGain[7] = 99;
    Dlg().OnExportMcuParams();
    EXPECT_EQ(ReadAll(path + "2"), before);
}

// On a full disk the export stops at the file it could not write and says so: that file keeps its old
// bytes, and nothing after it is written (the first file, 14,804 bytes, would sit in the write buffer
// until the end).
TEST_F(ConsoleFiles, ExportThatDoesNotFitIsReportedAndKeepsTheOldFile) {
    g_modelClass = 0;
    g_firmwareDate = 201007;
    const QString path = PathOf("setup.c");
    // 3000 bytes of old content are larger than the 1024-byte limit set below, so any write of the
    // file is cut short.
    const QByteArray old(3000, 'x');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    Boxes().ExpectFile(path);
    Boxes().Expect("could not be written", IDOK);
    ModalDriver<CSaveModeToDsp> slot(
        [](CSaveModeToDsp& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    {
        // The limit is scoped to this block, so only the export runs under it.
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.IsSet());
        Dlg().OnExportMcuParams();
    }
    // The slot dialog comes after the first file in the export, so its driver never running shows
    // the export stopped at that file.
    EXPECT_FALSE(slot.Done()) << "the export ends at the file it could not write";
    const QByteArray now = ReadAll(path);
    EXPECT_EQ(now.size(), old.size());
    EXPECT_TRUE(now == old) << "the old file stands";
    const QDir dir(QFileInfo(path).absolutePath());
    // Hidden and system entries are listed too, so a leftover temporary file would appear; only
    // setup.c may remain.
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(' '),
              "setup.c")
        << "no other file written, no temporary file left";
}

TEST_F(ConsoleFiles, ExportEndsAtTheMuteCheck) {
    // A muted master ends the export with a box before any file dialog.
    g_masterAtten = kMasterAttenOff;
    Boxes().Expect("can not be set to silence", IDOK);
    Dlg().OnExportMcuParams();
    g_masterAtten = 0;
    g_chGain[5] = kChGainOff;
    // With the master back at 0 and channel 5 off, answering No to the subwoofer prompt ends the
    // export as well.
    Boxes().Expect("The subwoofer speaker is set to silence", IDNO);
    Dlg().OnExportMcuParams();
    // No file request means neither call reached the file dialog.
    EXPECT_TRUE(Boxes().SeenFiles().empty());
}

TEST_F(ConsoleFiles, PresetActionsOpenTheirDialogs) {
    // Marks the link connected so the preset actions run as they would with a device present.
    Dlg().Link()->Socket().AssumeConnectedForTest();
    g_curPreset = 7; // reported by the device: no slot is chosen
    ModalDriver<CSaveModeToDsp> save([](CSaveModeToDsp& dlg) {
        // OK stays disabled until a slot is chosen.
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        dlg.GetDlgItemAs<CComboBox>(IDC_PRESET_SLOT)->SetCurSel(4);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_SLOT, CBN_SELCHANGE), 0);
        dlg.GetDlgItem(IDC_PRESET_NAME)->SetWindowText("Night");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Dlg().SendMessage(WM_PRESET_ACTION, kPresetActionSave, 0);
    EXPECT_TRUE(save.Done());
    // Saving to slot 4 makes it the current preset and stores its name.
    EXPECT_EQ(g_curPreset.load(), 4);
    EXPECT_STREQ(g_presetName[4], "Night");

    ModalDriver<CImportModeDsp> cancel(
        [](CImportModeDsp& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    // Drained first, so the codes counted below come only from the recall dialog.
    TakeQueuedCommands();
    Dlg().SendMessage(WM_PRESET_ACTION, kPresetActionRecall, 0);
    EXPECT_TRUE(cancel.Done());
    const auto codes = Codes(TakeQueuedCommands());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x0F), 0) << "Cancel recalls nothing";

    ModalDriver<CDialogDelectModeDsp> quit(
        [](CDialogDelectModeDsp& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    Dlg().SendMessage(WM_PRESET_ACTION, kPresetActionDelete, 0);
    EXPECT_TRUE(quit.Done());

    ModalDriver<CDialogFile> manager(
        [](CDialogFile& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    // The manager opens from its button's command, not from WM_PRESET_ACTION.
    Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_MANAGER, BN_CLICKED), 0);
    EXPECT_TRUE(manager.Done());
}

} // namespace
