// The preset manager's states with the link's transfers driven by hand (no device): the closing
// buttons, the scene save that writes its file when every block is in, the load's header check and
// its end, and a close during a save that writes nothing.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/preset_manager.h"
#include "framework/dpi.h"
#include "framework/font.h"
#include "framework/framework.h"
#include "framework/string_table.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "framework/testing/test_timer_clock.h"
#include "link/link_state.h"
#include "link/sync/link_transfers.h"
#include "link/sync/scene_transfer.h"
#include "link/sync/sync_state.h"
#include "model/device_info.h"
#include "resources/strings/dialogs_string_ids.h"
#include "resources/templates/preset_manager_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/queued_commands.h"

namespace {

// The seven action buttons; the tests loop over them to check which ones are enabled in each state
// of the dialog.
constexpr UINT kActionIds[] = {IDC_PM_LOAD_DEVICE, IDC_PM_SAVE_DEVICE, IDC_PM_DELETE_DEVICE, IDC_PM_LOAD_PC,
                               IDC_PM_SAVE_PC,     IDC_PM_LOAD_SCENE,  IDC_PM_SAVE_SCENE};

// The main window's side: records the actions and starts the export as the main dialog does.
class PresetManager : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
        m_main = std::make_unique<CDialogEx>(0u);
        m_main->MapMessage(WM_PRESET_ACTION, [this](WPARAM w, LPARAM) -> LRESULT {
            actions.push_back(static_cast<int>(w));
            // This is false when no dialog is watched or the watched one has ended. The
            // closing-buttons test relies on it to prove that the dialog ended before its action
            // reached the main window.
            actionWhileOpen.push_back(m_open && !m_open->IsEnded());
            if (w == kPresetActionSceneExport)
                g_linkTransfers.StartSceneExport(g_firmwareDate);
            return 0;
        });
        AfxSetMainWnd(m_main.get());
        // Every file the tests read or write goes under this temporary directory through PathOf.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override {
        // Drops any link commands a test left queued, so they cannot show up in the next test's
        // TakeQueuedCommands.
        TakeQueuedCommands();
        // Members are destroyed only after TearDown, so the main-window pointer is cleared while
        // m_main still exists.
        AfxSetMainWnd(nullptr);
        KoraTest::TearDown();
    }
    // The pointer is not owned, and the action handler dereferences it. A test must set it back to
    // nullptr before the watched dialog goes out of scope.
    void Watch(CDialogFile* dlg) { m_open = dlg; }
    QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // SendMessage delivers the click synchronously, so its effects can be checked as soon as the
    // call returns.
    static void Click(CDialogEx& dlg, UINT id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static bool Enabled(CDialogEx& dlg, UINT id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); }

    std::vector<int> actions;
    std::vector<bool> actionWhileOpen;

  private:
    std::unique_ptr<CDialogEx> m_main;
    CDialogFile* m_open = nullptr;
    QTemporaryDir m_dir;
};

// Builds a scene file whose text has a first line of 2, then the code, then blocks * 32 values
// counting 0 to 255 and round again, each ending in CRLF. For 706 blocks that gives 22592 values
// plus the two header lines, which is 22594 line ends.
std::vector<std::uint8_t> SceneFileOf(int code, int blocks) {
    std::string text = "2\r\n" + std::to_string(code) + "\r\n";
    for (int i = 0; i < blocks * 32; ++i)
        text += std::to_string(i % 256) + "\r\n";
    return EncodeSceneFile(text);
}

void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile f(path);
    // An ASSERT inside a void helper returns only from the helper, so the calling test carries on
    // after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Feeds blocks first to last-1 to the export, each filled with its own index cut to a byte. For
// example, block 300 is filled with 44.
void SendExportBlocks(int first, int last) {
    std::array<std::uint8_t, kSceneBlockSize> data{};
    for (int b = first; b < last; ++b) {
        data.fill(static_cast<std::uint8_t>(b));
        g_linkTransfers.OnSceneExportBlock(b, data);
    }
}

// Checks that the firmware date decides the buttons and the progress range. Below 190911 the three
// scene-related buttons are disabled. The progress maximum is 522 up to 191013, 678 from 191014,
// and 706 from 201007.
TEST_F(PresetManager, FirmwareDateDecidesTheButtonsAndTheProgressRange) {
    const struct {
        int date;
        bool scenes;
        int range;
    } cases[] = {{190910, false, 522}, {190911, true, 522}, {191013, true, 522},
                 {191014, true, 678},  {201006, true, 678}, {201007, true, 706}};
    for (const auto& c : cases) {
        g_firmwareDate = c.date;
        CDialogFile dlg;
        ASSERT_TRUE(dlg.Create());
        for (UINT id : kActionIds) {
            // Only delete, scene load and scene save depend on the date; the other four buttons
            // are always enabled.
            const bool gated =
                id == IDC_PM_DELETE_DEVICE || id == IDC_PM_LOAD_SCENE || id == IDC_PM_SAVE_SCENE;
            EXPECT_EQ(Enabled(dlg, id), gated ? c.scenes : true) << c.date << " button " << id;
        }
        int lo = 0, hi = 0;
        dlg.GetDlgItemAs<CProgressCtrl>(IDC_PM_PROGRESS)->GetRange(lo, hi);
        EXPECT_EQ(hi, c.range) << c.date;
        // The progress bar starts hidden.
        EXPECT_FALSE(!dlg.GetDlgItem(IDC_PM_PROGRESS)->Widget()->isHidden());
    }
}

// Each of the five closing buttons ends the dialog and sends its own action code, 0 to 4, to the
// main window.
TEST_F(PresetManager, ClosingButtonsCloseFirstThenHandTheirActionToTheMainWindow) {
    g_firmwareDate = 201007;
    const std::pair<UINT, int> cases[] = {{IDC_PM_LOAD_DEVICE, 0},
                                          {IDC_PM_SAVE_DEVICE, 1},
                                          {IDC_PM_LOAD_PC, 2},
                                          {IDC_PM_SAVE_PC, 3},
                                          {IDC_PM_DELETE_DEVICE, 4}};
    for (auto [id, action] : cases) {
        actions.clear();
        actionWhileOpen.clear();
        CDialogFile dlg;
        Watch(&dlg);
        ASSERT_TRUE(dlg.Create());
        Click(dlg, id);
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(actions, std::vector<int>{action});
        EXPECT_EQ(actionWhileOpen, std::vector<bool>{false}) << "closed before the action";
        // Cleared before dlg is destroyed at the end of the iteration, because the action handler
        // reads the watched pointer.
        Watch(nullptr);
    }
}

TEST_F(PresetManager, SceneSaveWritesTheFileWhenEveryBlockIsIn) {
    g_firmwareDate = 201007;
    CDialogFile dlg;
    ASSERT_TRUE(dlg.Create());
    const QString path = PathOf("AllSound.ini");
    // Answers the save-file dialog with this path. SeenFiles records the name the dialog proposed.
    Boxes().ExpectFile(path);
    Click(dlg, IDC_PM_SAVE_SCENE);
    ASSERT_EQ(Boxes().SeenFiles().size(), 1u);
    EXPECT_EQ(Boxes().SeenFiles()[0].fileName, "AllSound");
    EXPECT_EQ(actions, std::vector<int>{kPresetActionSceneExport});
    // Clicking save queues exactly one link command, through the export that the main window's
    // handler starts.
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x18, 0x00}}));
    // While the dialog is saving, only the scene-save button stays enabled.
    EXPECT_EQ(dlg.GetState(), CDialogFile::State::Saving);
    for (UINT id : kActionIds)
        EXPECT_EQ(Enabled(dlg, id), id == IDC_PM_SAVE_SCENE) << id;

    // After 300 of 706 blocks the progress bar shows, but the file is not written yet.
    SendExportBlocks(0, 300);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dlg.GetDlgItem(IDC_PM_PROGRESS)->Widget()->isHidden(); }));
    EXPECT_FALSE(QFile::exists(path));
    // Reads the export text right after the last block and before any events run. This way the
    // expected bytes are the text the dialog is about to write.
    const std::string text = [] {
        SendExportBlocks(300, 706);
        return g_linkTransfers.Export().Text();
    }();
    // The file is written from the event loop, so the test waits for the dialog to return to Idle.
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.GetState() == CDialogFile::State::Idle; }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    const auto expected = EncodeSceneFile(text);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected);
    // Interleaved zero bytes: each character is two bytes, low byte first. The 20 bytes are the
    // ten characters 2, CR, LF, 2, 2, 5, 9, 4, CR, LF.
    EXPECT_TRUE(written.startsWith(QByteArray("2\0\r\0\n\0"
                                              "2\0"
                                              "2\0"
                                              "5\0"
                                              "9\0"
                                              "4\0\r\0\n\0",
                                              20)));
    // 2 header lines plus 706 * 32 = 22592 value lines.
    EXPECT_EQ(written.count(QByteArray("\r\0\n\0", 4)), 22594) << "2, 22594 and 22592 values";
    EXPECT_TRUE(written.endsWith(QByteArray("\r\0\n\0\0\0", 6)));
    // Once the write is done, the dialog clears the save path, hides the progress bar and enables
    // every button again.
    EXPECT_TRUE(g_saveIniPath.empty());
    EXPECT_FALSE(!dlg.GetDlgItem(IDC_PM_PROGRESS)->Widget()->isHidden());
    for (UINT id : kActionIds)
        EXPECT_TRUE(Enabled(dlg, id)) << id;
}

// Checks that cancelling in the middle of a save writes no file, even when the rest of the blocks
// arrive later.
TEST_F(PresetManager, ClosingDuringASaveWritesNoFile) {
    g_firmwareDate = 201007;
    const QString path = PathOf("closed.ini");
    {
        CDialogFile dlg;
        ASSERT_TRUE(dlg.Create());
        Boxes().ExpectFile(path);
        Click(dlg, IDC_PM_SAVE_SCENE);
        SendExportBlocks(0, 100);
        Click(dlg, IDCANCEL);
        EXPECT_TRUE(dlg.IsEnded());
    }
    // These blocks arrive after the dialog has been destroyed at the end of the scope above.
    SendExportBlocks(100, 706); // the device goes on sending
    CDialogFile again;
    ASSERT_TRUE(again.Create());
    // A new dialog starts Idle even though the earlier export is still finishing.
    EXPECT_EQ(again.GetState(), CDialogFile::State::Idle);
    QApplication::processEvents();
    // Gives any pending work the chance to run before the file is checked.
    ProcessEventsUntil([&] { return g_sceneSaveProgress.load() == 0; }, 2000);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(again.GetState(), CDialogFile::State::Idle);
}

// Checks the header against the firmware date. 191013 takes only 16706/522. 201006 takes 21698/678
// and 22594/706 but refuses 16706. 191014 takes all three. 201007 refuses code 706 with 22 blocks.
TEST_F(PresetManager, SceneLoadChecksTheHeaderAgainstTheDevice) {
    const struct {
        int date;
        int code, blocks;
        bool accepted;
    } cases[] = {
        {191013, 16706, 522, true}, {191013, 21698, 678, false}, {201006, 16706, 522, false},
        {201006, 21698, 678, true}, {201006, 22594, 706, true},  {191014, 16706, 522, true},
        {191014, 21698, 678, true}, {191014, 22594, 706, true},  {201007, 706, 22, false},
    };
    for (const auto& c : cases) {
        g_firmwareDate = c.date;
        actions.clear();
        const QString path = PathOf("scene.ini");
        WriteFile(path, SceneFileOf(c.code, c.blocks));
        CDialogFile dlg;
        ASSERT_TRUE(dlg.Create());
        Boxes().ExpectFile(path);
        // A refused file shows a box containing "File mismatch", answered with OK.
        if (!c.accepted)
            Boxes().Expect("File mismatch", IDOK);
        Click(dlg, IDC_PM_LOAD_SCENE);
        // An accepted file puts the dialog in Loading, sends one action and sets g_loadIniPath. A
        // refused file does none of these.
        EXPECT_EQ(dlg.GetState(), c.accepted ? CDialogFile::State::Loading : CDialogFile::State::Idle)
            << c.date << " " << c.code;
        EXPECT_EQ(actions.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(g_loadIniPath.empty(), !c.accepted);
    }
    // Letter case of the extension counts; a first line of 3 is refused.
    g_firmwareDate = 201007;
    WriteFile(PathOf("upper.INI"), SceneFileOf(22594, 706));
    auto bad = SceneFileOf(22594, 706);
    // Byte 0 is the low byte of the first line's character, so the first line now reads 3.
    bad[0] = '3';
    WriteFile(PathOf("three.ini"), bad);
    // upper.INI has a valid header and is still refused, so only the extension's letter case
    // differs.
    for (const char* name : {"upper.INI", "three.ini"}) {
        CDialogFile dlg;
        ASSERT_TRUE(dlg.Create());
        Boxes().ExpectFile(PathOf(name));
        Boxes().Expect("File mismatch", IDOK);
        Click(dlg, IDC_PM_LOAD_SCENE);
        EXPECT_EQ(dlg.GetState(), CDialogFile::State::Idle) << name;
    }
}

// The file holds 706 blocks but the device takes 678, and the load ends at 678.
TEST_F(PresetManager, ALoadEndsAtTheSmallerBlockCount) {
    g_firmwareDate = 201006; // 678 blocks
    const QString path = PathOf("big.ini");
    WriteFile(path, SceneFileOf(22594, 706));
    // The test clock drives the dialog's progress poll by hand; each Advance by poll runs one
    // poll.
    CTestTimerClock clock;
    const std::chrono::milliseconds poll(CDialogFile::kProgressPollMs);
    CDialogFile dlg;
    ASSERT_TRUE(dlg.Create());
    Boxes().ExpectFile(path);
    Click(dlg, IDC_PM_LOAD_SCENE);
    ASSERT_EQ(dlg.GetState(), CDialogFile::State::Loading);
    // While loading, only the scene-load button stays enabled.
    for (UINT id : kActionIds)
        EXPECT_EQ(Enabled(dlg, id), id == IDC_PM_LOAD_SCENE) << id;
    g_sceneLoadProgress = 677;
    clock.Advance(3 * poll);
    // 677 blocks after three polls is not yet the end.
    EXPECT_EQ(dlg.GetState(), CDialogFile::State::Loading);
    g_sceneLoadProgress = 678;
    clock.Advance(poll);
    // At 678 blocks the next poll ends the load and clears g_loadIniPath.
    EXPECT_EQ(dlg.GetState(), CDialogFile::State::Idle);
    EXPECT_TRUE(g_loadIniPath.empty());
}

TEST_F(PresetManager, ASaveThatCannotBeWrittenIsReported) {
    g_firmwareDate = 201007;
    CDialogFile dlg;
    ASSERT_TRUE(dlg.Create());
    // The subdirectories do not exist inside the temporary directory, so the write fails.
    const QString path = PathOf("missing/dir/AllSound.ini");
    Boxes().ExpectFile(path);
    Click(dlg, IDC_PM_SAVE_SCENE);
    // The box is expected here because it appears only when the write is tried after the last
    // block.
    Boxes().Expect("could not be written", IDOK);
    SendExportBlocks(0, 706);
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.GetState() == CDialogFile::State::Idle; }));
    EXPECT_FALSE(QFile::exists(path));
}

// Enter does not close the dialog, even in Idle; Escape closes it, even while saving.
TEST_F(PresetManager, EnterNeverClosesEscapeAlways) {
    g_firmwareDate = 201007;
    CDialogFile dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(dlg.IsEnded());
    Boxes().ExpectFile(PathOf("x.ini"));
    Click(dlg, IDC_PM_SAVE_SCENE); // Saving
    Click(dlg, IDCANCEL);
    EXPECT_TRUE(dlg.IsEnded());
}

// Only the translations are checked, each at every nominal density. A label's width in the action
// font must not exceed its button's width.
TEST_F(PresetManager, ActionLabelsFitTheirButtonsInEveryLanguageAndDensity) {
    static constexpr std::pair<UINT, UINT> kActions[] = {{IDC_PM_LOAD_DEVICE, IDS_PM_LOAD_DEVICE},
                                                         {IDC_PM_SAVE_DEVICE, IDS_PM_SAVE_DEVICE},
                                                         {IDC_PM_DELETE_DEVICE, IDS_PM_DELETE_DEVICE},
                                                         {IDC_PM_LOAD_PC, IDS_PM_LOAD_PC},
                                                         {IDC_PM_SAVE_PC, IDS_PM_SAVE_PC},
                                                         {IDC_PM_LOAD_SCENE, IDS_PM_LOAD_SCENE},
                                                         {IDC_PM_SAVE_SCENE, IDS_PM_SAVE_SCENE}};
    // English texts are given as they stand; the translations are ours to keep short.
    for (WORD lang : {kLangZh, kLangDe, kLangFr, kLangIt}) {
        for (int dpi : kDpiBinNominal) {
            g_langId = lang;
            g_dpiX = dpi;
            CDialogFile dlg;
            ASSERT_TRUE(dlg.Create());
            CFont font;
            // The font is built from the dialog's action-font height and the face 黑体, so labels
            // are measured as they are drawn.
            font.CreateFont(PresetManagerActionFontHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                            "黑体");
            const QFontMetrics metrics(font.Font());
            for (const auto& [id, text] : kActions) {
                const int room = dlg.GetDlgItem(id)->Widget()->width();
                EXPECT_LE(metrics.horizontalAdvance(LoadString(text)), room)
                    << lang << " " << dpi << " " << LoadString(text).toStdString();
            }
        }
    }
}

} // namespace
