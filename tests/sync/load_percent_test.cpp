/*
 * Tests the modal loading dialog. The dialog polls the shared g_progress value on a timer and
 * closes itself with IDOK when the value reaches 1000. When an injected stop check reports true,
 * it closes with IDCANCEL. User input never closes it. The tests drive the poll timer through
 * CTestTimerClock from a zero-delay callback, so all steps run inside the modal loop. The last two
 * tests check that the translated texts, the line positions and the dialog size hold for every
 * language and density.
 */
#include "dialogs/load_percent.h"

#include "framework/dpi.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "framework/testing/test_timer_clock.h"
#include "link/link_state.h"
#include "resources/templates/load_percent_ids.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include "tests/support/test_output.h"

namespace {

// One poll interval. Each Advance by this amount triggers exactly one progress check in the
// dialog.
constexpr std::chrono::milliseconds kPoll(CLoadPercent::kPollMs);

// Ends a dialog that is still open when the test is done with it, so a wrong result fails the test
// instead of leaving it in the modal loop.
constexpr int kLeftOpen = -1;
void EndIfOpen(CLoadPercent& dlg) {
    if (!dlg.IsEnded())
        dlg.EndDialog(kLeftOpen);
}

class LoadPercentTest : public ::testing::Test {
  protected:
    // Globals read by the dialog are reset before each test, so the language, the density and the
    // starting progress do not leak between cases.
    void SetUp() override {
        TestApp();
        g_progress = 0;
        g_langId = kLangEn;
        g_dpiX = 96;
    }
    // g_dpiX is not restored here; SetUp sets it again before the next test.
    void TearDown() override {
        g_progress = 0;
        g_langId = kLangEn;
    }
};

TEST_F(LoadPercentTest, FollowsTheProgressAndClosesItselfAtAThousand) {
    CTestTimerClock clock;
    CLoadPercent dlg;
    int seen = -1;
    bool openAtHalf = false;
    // A zero-delay callback fires only after DoModal has entered its event loop, so every step
    // below runs while the dialog is modal.
    QTimer::singleShot(0, [&] {
        g_progress = 500;
        clock.Advance(kPoll);
        seen = dlg.Position();
        openAtHalf = !dlg.IsEnded();
        g_progress = 1000;
        clock.Advance(kPoll);
        // If the dialog is still open at this point, EndIfOpen makes DoModal return kLeftOpen
        // instead of IDOK, which fails the check below.
        EndIfOpen(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen, 500);
    EXPECT_TRUE(openAtHalf);
}

TEST_F(LoadPercentTest, ProgressAlreadyCompleteClosesOnTheFirstTick) {
    // Progress is already complete before the dialog exists, so the first poll must close it
    // without any further change.
    g_progress = 1000;
    CTestTimerClock clock;
    CLoadPercent dlg;
    QTimer::singleShot(0, [&] {
        clock.Advance(kPoll);
        EndIfOpen(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(LoadPercentTest, TheUserCannotCloseItButAStoppedOperationDoes) {
    g_progress = 999;
    CTestTimerClock clock;
    CLoadPercent dlg;
    bool stopped = false;
    dlg.SetStoppedCheck([&] { return stopped; });
    int shown = -1;
    bool openAfterKeys = false;
    QTimer::singleShot(0, [&] {
        clock.Advance(kPoll);
        shown = dlg.Position();
        // Escape, Return, a click on the disabled Cancel button and a direct close() are each
        // tried. None of them may end the dialog, and the three polls that follow confirm it stays
        // open at 999.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QTest::mouseClick(dlg.GetDlgItem(IDCANCEL)->Widget(), Qt::LeftButton);
        dlg.close();
        clock.Advance(3 * kPoll);
        openAfterKeys = !dlg.IsEnded();
        stopped = true; // e.g. the link went away
        // On the next poll the stop check returns true, and the dialog ends with IDCANCEL rather
        // than IDOK.
        clock.Advance(kPoll);
        EndIfOpen(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, 999);
    EXPECT_TRUE(openAfterKeys);
}

TEST_F(LoadPercentTest, TextsAndLinePlacesInEachLanguage) {
    struct Case {
        WORD lang;
        const char* first;
        const char* second;
        // The first line's left edge and height are given in dialog units and converted for
        // density bin 0, the bin the fixture's 96 dpi is expected to map to.
        int firstLeftDu, firstHeightDu;
    } cases[] = {
        {kLangEn, "Loading, please do not disconnect or turn off the DSP power", "Please wait, thank you!",
         29, 8},
        {kLangZh, "正在加载，请不要断开连接或者关掉DSP电源", "请等待，谢谢！", 7, 12},
        {kLangDe, "Wird geLaden, bitte den DSP nicht trennen oder ausschalten", "Bitte warten, danke！", 7,
         8},
        {kLangFr, "Chargement en cours, ne déconnecter pas et n´éteigner pas le DSP", "Merci de patienter", 7,
         8},
        {kLangIt, "caricamento in corso , non scollegare o spegnere il DSP", "Per favore aspetta, grazie！",
         7, 8},
    };
    for (const auto& c : cases) {
        g_langId = c.lang;
        CLoadPercent dlg;
        ASSERT_TRUE(dlg.Create());
        CWnd* first = dlg.GetDlgItem(IDC_LOAD_PERCENT_LINE1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetWindowText(), QString::fromUtf8(c.first)) << c.lang;
        EXPECT_EQ(dlg.GetDlgItem(IDC_LOAD_PERCENT_LINE2)->GetWindowText(), QString::fromUtf8(c.second));
        EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->Widget()->isEnabled());
        EXPECT_EQ(first->Widget()->x(), DluToPixelX(c.firstLeftDu, 0, 8)) << c.lang;
        EXPECT_EQ(first->Widget()->height(), DluToPixelY(c.firstHeightDu, 0, 8)) << c.lang;
        dlg.EndDialog(IDOK);
    }
}

TEST_F(LoadPercentTest, RendersAtEachDensityAndLanguageWithItsLinesWhole) {
    for (WORD lang : {kLangEn, kLangZh, kLangDe, kLangFr, kLangIt}) {
        // Each nominal density of each bin is paired with every language, so a text that fits at
        // one size but is cut at another is caught.
        for (int dpi : kDpiBinNominal) {
            g_langId = lang;
            g_dpiX = dpi;
            CLoadPercent dlg;
            ASSERT_TRUE(dlg.Create());
            const int bin = DpiBin();
            EXPECT_EQ(dlg.size(), QSize(DluToPixelX(294, bin, 8), DluToPixelY(92, bin, 8)))
                << lang << " " << dpi;
            for (UINT id : {IDC_LOAD_PERCENT_LINE1, IDC_LOAD_PERCENT_LINE2}) {
                const QWidget* line = dlg.GetDlgItem(id)->Widget();
                // The pixel width the text needs in the line's own font must fit within the line's
                // width, or the text would be clipped.
                const int needed = line->fontMetrics().horizontalAdvance(dlg.GetDlgItem(id)->GetWindowText());
                EXPECT_LE(needed, line->width()) << "line " << id << " cut in " << lang << " at " << dpi;
            }
            const QImage image = dlg.grab().toImage();
            // The rendered dialog is saved for each language and density so it can be inspected by
            // eye; a failed save fails the test.
            EXPECT_TRUE(
                image.save(TestOutputPath(QStringLiteral("load_percent_%1_%2dpi.png").arg(lang).arg(dpi))));
            dlg.EndDialog(IDOK);
        }
    }
}

} // namespace
