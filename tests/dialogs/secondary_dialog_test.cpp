// The frame the skinned secondary dialogs share: band, body and border lines, the close button at the
// band's end per density, its pressed face, dragging, and Enter and Esc by the dialog's table row.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "dialogs/secondary_dialog.h"
#include "framework/button.h"
#include "framework/dpi.h"
#include "framework/static_ctrl.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "resources/templates/preset_manager_ids.h"
#include "resources/templates/preset_slot_ids.h"
#include "tests/support/kora_test.h"
#include "tests/support/window_drag.h"

namespace {

class SecondaryFrame : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

QColor Pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// For each density, the band height comes from the title-bar table, and the close button sits at
// the top right, at x = width - close width. The drawing is then sampled at fixed points.
TEST_F(SecondaryFrame, TitleBandBodyAndCloseButtonFollowTheDensity) {
    const struct {
        int dpi;
        int band;
        QSize close;
    } cases[] = {{96, 32, {50, 32}},
                 {120, 41, {64, 41}},
                 {144, 50, {78, 50}},
                 {168, 56, {87, 56}},
                 {192, 66, {103, 66}}};
    for (const auto& c : cases) {
        g_dpiX = c.dpi;
        g_titleBarHeight = kTitleBarHeights[DpiBin()];
        CSecondaryDialog dlg(IDD_PRESET_MANAGER);
        ASSERT_TRUE(dlg.Create());
        const QRect close = dlg.GetDlgItem(IDCANCEL)->Widget()->geometry();
        EXPECT_EQ(close, QRect(QPoint(dlg.width() - c.close.width(), 0), c.close)) << c.dpi;
        EXPECT_EQ(g_titleBarHeight, c.band);

        const QImage image = dlg.grab().toImage();
        // Row t - 1 is the band's last row. The left line starts at row t, with the body one pixel
        // to its right.
        const int w = image.width(), h = image.height(), t = c.band;
        EXPECT_EQ(Pixel(image, 2, t - 1), QColor(255, 255, 255)) << "band, " << c.dpi;
        EXPECT_EQ(Pixel(image, 0, t), QColor(170, 170, 170)) << "left line starts under the band";
        EXPECT_EQ(Pixel(image, 0, t - 1), QColor(255, 255, 255)) << "no line beside the band";
        EXPECT_EQ(Pixel(image, 1, t), QColor(38, 37, 37)) << "body";
        EXPECT_EQ(Pixel(image, w - 1, h / 2), QColor(170, 170, 170)) << "right line";
        EXPECT_EQ(Pixel(image, w / 2, h - 1), QColor(170, 170, 170)) << "bottom line";
        EXPECT_EQ(Pixel(image, w - 2, h - 2), QColor(38, 37, 37));
        // The close button: grey cross on white, filling the band's right end.
        EXPECT_EQ(Pixel(image, close.left() + 1, 1), QColor(255, 255, 255));
    }
}

TEST_F(SecondaryFrame, TitleTakesItsStringFontAndDarkColour) {
    g_langId = kLangEn;
    CSecondaryDialog dlg(IDD_PRESET_MANAGER);
    ASSERT_TRUE(dlg.Create());
    auto* title = dlg.GetDlgItemAs<CStatic>(IDC_PM_TITLE);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetWindowText(), "Preset Manager");
    ASSERT_NE(title->GetFont(), nullptr);
    EXPECT_EQ(title->GetFont()->Font().family(), MapFontFace("黑体"));
    CtlColor cc;
    ASSERT_TRUE(title->QueryCtlColor(CTLCOLOR_STATIC, &cc));
    // The title is drawn in dark text with a transparent background; button text is grey.
    EXPECT_EQ(cc.text, RGB(38, 37, 37));
    EXPECT_TRUE(cc.transparent);
    ASSERT_TRUE(dlg.GetDlgItem(IDC_PM_LOAD_PC)->QueryCtlColor(CTLCOLOR_BTN, &cc));
    EXPECT_EQ(cc.text, RGB(153, 153, 153));
}

// At every density the title is at least as tall as its font's line height, and it ends inside the
// band.
TEST_F(SecondaryFrame, TitleRowIsTallEnoughForItsFontSoDescendersShow) {
    for (int dpi : kDpiBinNominal) {
        g_dpiX = dpi;
        g_titleBarHeight = kTitleBarHeights[DpiBin()];
        CSecondaryDialog dlg(IDD_PRESET_MANAGER);
        ASSERT_TRUE(dlg.Create());
        auto* title = dlg.GetDlgItemAs<CStatic>(IDC_PM_TITLE);
        ASSERT_NE(title, nullptr);
        const QRect r = title->Widget()->geometry();
        EXPECT_GE(r.height(), QFontMetrics(title->GetFont()->Font()).height()) << dpi;
        EXPECT_LE(r.bottom(), g_titleBarHeight) << "stays inside the band, " << dpi;
    }
}

TEST_F(SecondaryFrame, CloseButtonShowsItsPressedFaceAndClosesOnlyWhenReleasedOnIt) {
    CSecondaryDialog dlg(IDD_PRESET_MANAGER);
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    auto* close = dlg.GetDlgItemAs<CButton>(IDCANCEL);
    ASSERT_NE(close, nullptr);
    const QPoint inside(close->width() / 2, 3);
    QTest::mousePress(close, Qt::LeftButton, Qt::NoModifier, inside);
    const QImage pressed = close->grab().toImage();
    // While the button is held down, its face turns red.
    EXPECT_EQ(pressed.pixelColor(2, 2), QColor(232, 17, 35)) << "white cross on red while down";
    // Released away from the button: nothing happens.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-40, 40), close->mapToGlobal(QPointF(-40, 40)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the release at once; released away from the button, the dialog stays open
    // and the face goes back to white.
    QApplication::sendEvent(close, &release);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(close->grab().toImage().pixelColor(2, 2), QColor(255, 255, 255));
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(dlg.IsEnded());
}

TEST_F(SecondaryFrame, DraggedByBandBodyAndLabelsButNotByButtons) {
    CSecondaryDialog dlg(IDD_PRESET_MANAGER);
    ASSERT_TRUE(dlg.Create());
    dlg.move(100, 100);
    dlg.show();
    // The positions trace each drag: 100,100 plus 10,10 gives 110,110; plus 5,-5 gives 115,105;
    // plus -15,0 gives 100,105. A drag on a button leaves 100,105.
    DragByAndRelease(&dlg, QPoint(100, 5), QPoint(10, 10)); // the band
    EXPECT_EQ(dlg.pos(), QPoint(110, 110));
    DragByAndRelease(&dlg, QPoint(20, dlg.height() - 10), QPoint(5, -5)); // the body
    EXPECT_EQ(dlg.pos(), QPoint(115, 105));
    DragByAndRelease(dlg.GetDlgItem(IDC_PM_TITLE)->Widget(), QPoint(2, 2), QPoint(-15, 0)); // a plain label
    EXPECT_EQ(dlg.pos(), QPoint(100, 105));
    DragByAndRelease(dlg.GetDlgItem(IDC_PM_LOAD_PC)->Widget(), QPoint(4, 4), QPoint(30, 30)); // a button
    EXPECT_EQ(dlg.pos(), QPoint(100, 105));
}

// Runs the dialog, presses keys once its loop runs, returns its result (or -99 when it stayed open).
int RunWithKeys(CSecondaryDialog& dlg, std::vector<Qt::Key> keys) {
    bool stayedOpen = false;
    // The single-shot timer fires inside DoModal's loop. A dialog still open after the keys is
    // ended with -99, so an ignored key can be told apart from any real result.
    QTimer::singleShot(0, &dlg, [&] {
        for (Qt::Key k : keys)
            QTest::keyClick(&dlg, k);
        if (!dlg.IsEnded()) {
            stayedOpen = true;
            dlg.EndDialog(-99);
        }
    });
    const int r = dlg.DoModal();
    return stayedOpen ? -99 : r;
}

TEST_F(SecondaryFrame, EnterAndEscapeAsTheDialogsRowSays) {
    {
        CSecondaryDialog ignored(IDD_PRESET_MANAGER); // IDOK ignored
        // The preset manager ignores Return, so the dialog stays open; Escape then cancels it.
        EXPECT_EQ(RunWithKeys(ignored, {Qt::Key_Return}), -99);
    }
    {
        CSecondaryDialog ignored(IDD_PRESET_MANAGER);
        EXPECT_EQ(RunWithKeys(ignored, {Qt::Key_Return, Qt::Key_Escape}), IDCANCEL);
    }
    {
        // The load dialog takes Return as the framework's OK.
        CSecondaryDialog closes(IDD_PRESET_LOAD); // the framework's OK
        EXPECT_EQ(RunWithKeys(closes, {Qt::Key_Return}), IDOK);
    }
}

TEST_F(SecondaryFrame, PlainDialogPaintsItsDarkBackgroundAndFamilyAButtons) {
    class CPlain : public CSecondaryDialog {
      public:
        CPlain() : CSecondaryDialog(IDD_PRESET_LOAD) {}
        bool OnInitDialog() override {
            CSecondaryDialog::OnInitDialog();
            // The base OnInitDialog runs first; then OK becomes a family A text button with 203.
            SetTextButton(IDOK, TextButtonFamily::A, 203);
            return true;
        }
    } dlg;
    ASSERT_TRUE(dlg.Create());
    const QImage image = dlg.grab().toImage();
    // Without a band, the top-left corner already shows the body colour.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(38, 37, 37)) << "no band on a plain dialog";
    const QRect ok = dlg.GetDlgItem(IDOK)->Widget()->geometry();
    bool lightText = false;
    for (int y = ok.top(); y <= ok.bottom(); ++y)
        for (int x = ok.left(); x <= ok.right(); ++x)
            lightText = lightText || image.pixelColor(x, y).red() > 120;
    EXPECT_TRUE(lightText) << "the OK text is drawn over the family A face";
}

} // namespace
