// The message-box and file-dialog seams.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

#include <QThread>

#include "framework/framework.h"
#include "framework/testing/message_box_expect.h"
#include "framework/testing/qt_test_app.h"

namespace {

// The second box's text only begins with the expected "Overwrite", yet it still receives the
// planned IDNO answer.
TEST(MessageBox, ExpectedBoxIsAnsweredAndRecorded) {
    TestApp();
    MessageBoxExpectations boxes;
    boxes.Expect("Import failed", IDOK);
    boxes.Expect("Overwrite", IDNO);
    EXPECT_EQ(MessageBoxEx(nullptr, "Import failed", "Prompt", MB_OKCANCEL | MB_ICONWARNING, kLangDe), IDOK);
    EXPECT_EQ(MessageBoxEx(nullptr, "Overwrite the preset?", "Prompt", MB_YESNO), IDNO);
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Prompt");
    EXPECT_EQ(seen[0].type, MB_OKCANCEL | MB_ICONWARNING);
    EXPECT_EQ(seen[0].langId, kLangDe);
    // The second call passes no language, so its record carries the current global g_langId.
    EXPECT_EQ(seen[1].langId, g_langId);
}

TEST(MessageBox, UnexpectedBoxFailsTheTest) {
    TestApp();
    // An unplanned box still returns IDNO for MB_YESNO and is reported as a nonfatal failure
    // naming its text.
    EXPECT_NONFATAL_FAILURE(
        {
            MessageBoxExpectations boxes;
            EXPECT_EQ(MessageBoxEx(nullptr, "Surprise", "Prompt", MB_YESNO), IDNO);
        },
        "unexpected message box: \"Surprise\"");
    // An expectation that is never met is reported when the object leaves the block, with no box
    // shown.
    EXPECT_NONFATAL_FAILURE(
        {
            MessageBoxExpectations boxes;
            boxes.Expect("Saved", IDOK);
        },
        "expected message box never shown");
}

TEST(MessageBox, WorkersBoxIsShownByTheUiThreadWhileTheWorkerWaits) {
    TestApp();
    MessageBoxExpectations boxes;
    boxes.Expect("Save the data successfully!", IDOK);
    std::atomic<int> answer{0};
    bool handledOnUi = false;
    // The handler notes whether it runs on the application's thread; the worker's box finishes
    // only because ProcessEventsUntil keeps this thread's events moving.
    auto prev = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        handledOnUi = QThread::currentThread() == qApp->thread();
        return IDOK;
    });
    std::jthread worker(
        [&] { answer = MessageBoxEx(nullptr, "Save the data successfully!", "Prompt", MB_OK); });
    EXPECT_TRUE(ProcessEventsUntil([&] { return answer != 0; }));
    worker.join();
    // The previous handler is restored before the last call, so that box reaches the expectations
    // and not the test's handler.
    SetMessageBoxHandler(prev);
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(handledOnUi);
    MessageBoxEx(nullptr, "Save the data successfully!", "Prompt", MB_OK); // meets the expectation
}

TEST(MessageBox, ButtonsAreInTheBoxsLanguage) {
    const struct {
        UINT type;
        WORD lang;
        const char* texts; // left to right
        std::vector<int> results;
    } cases[] = {
        {MB_OK | MB_ICONERROR, kLangEn, "OK", {IDOK}},
        {MB_OKCANCEL, kLangDe, "OK|Abbrechen", {IDOK, IDCANCEL}},
        {MB_OKCANCEL | MB_ICONWARNING, kLangZh, "确定|取消", {IDOK, IDCANCEL}},
        {MB_YESNO, kLangFr, "Oui|Non", {IDYES, IDNO}},
        {MB_YESNO | MB_ICONQUESTION, kLangIt, "Sì|No", {IDYES, IDNO}},
        {MB_YESNO, 2070, "Yes|No", {IDYES, IDNO}}, // a language without tables: English
    };
    // Each button's text and result are collected left to right and compared as one '|'-joined
    // string; for example, MB_YESNO in French gives "Oui|Non" and {IDYES, IDNO}.
    for (const auto& c : cases) {
        QStringList texts;
        std::vector<int> results;
        for (const MessageBoxButton& b : MessageBoxButtons(c.type, c.lang)) {
            texts << b.text;
            results.push_back(b.result);
        }
        EXPECT_EQ(texts.join('|').toStdString(), c.texts) << c.lang;
        EXPECT_EQ(results, c.results) << c.lang;
    }
}

TEST(FileDialog, SeamAnswersWithAPathOrCancel) {
    TestApp();
    MessageBoxExpectations seams;
    seams.ExpectFile(QStringLiteral("/tmp/kora/setup"));
    seams.ExpectFile(std::nullopt);
    // The seam answers "/tmp/kora/setup", which has no extension, so the default "txt" is added:
    // the name becomes "setup.txt", the title "setup" and the extension "txt".
    CFileDialog save(false, "txt", "default.txt", OFN_OVERWRITEPROMPT, "Text (*.txt)|*.txt||");
    save.SetTitle("Save");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/tmp/kora/setup.txt"); // default extension added
    EXPECT_EQ(save.GetFileName(), "setup.txt");
    EXPECT_EQ(save.GetFileTitle(), "setup");
    EXPECT_EQ(save.GetFileExt(), "txt");
    // The second planned answer is nullopt, so this open dialog returns IDCANCEL.
    CFileDialog open(true, "ini", QString(), 0, "Scene (*.ini)|*.ini||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // Each dialog request is recorded in order: the save dialog's title, initial name and flags,
    // then the open dialog.
    const auto seen = seams.SeenFiles();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].open);
    EXPECT_EQ(seen[0].title, "Save");
    EXPECT_EQ(seen[0].fileName, "default.txt");
    EXPECT_TRUE(seen[0].flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(seen[1].open);
}

TEST(FileDialog, FilterIsConvertedToQtsForm) {
    const struct {
        const char* system;
        const char* qt;
    } cases[] = {
        {"Text (*.txt)|*.txt||", "Text (*.txt)"},
        {"Images|*.img;*.bin|All (*.*)|*.*||", "Images (*.img *.bin);;All (*.*)"},
        {"", ""},
    };
    // Each "name|patterns" pair becomes "name (patterns)", with ';' between patterns turned into
    // spaces and pairs joined by ";;". For example, "Images|*.img;*.bin" becomes "Images (*.img
    // *.bin)". A name that already shows its pattern, such as "Text (*.txt)", stays as it is.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertFileFilter(c.system), c.qt) << c.system;
}

} // namespace
