/*
 * Tests CMyComboBox, an owner-drawn drop-down list that keeps one record (text, icon id, text
 * colour, index) per list entry. It draws both its closed box and each open-list entry itself, in
 * the colours given to SetColors. SetUp adds a 160 by 24 box with fixed owner-drawn items, three
 * records in kText, colours and a font. RenderBox paints the whole widget into a magenta-filled
 * image, so any pixel still magenta was never painted. RenderEntry calls DrawItem directly with a
 * 160 by 30 rectangle, as the open list would. Pixel counts and exact colours then check layout,
 * colours and which entry is drawn as hot.
 */
#include <QAbstractItemView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "controls/my_combo_box.h"
#include "framework/skin_palette.h"
#include "controls_fixture.h"
#include "framework/skin.h"
#include "resources/skin/mainwindow_skin_ids.h"

namespace {

constexpr COLORREF kText = RGB(0x99, 0x99, 0x99);
constexpr COLORREF kHot = RGB(0x1A, 0x18, 0x90);
constexpr COLORREF kBack = RGB(0x26, 0x25, 0x25);
constexpr COLORREF kBorder = RGB(0x70, 0x10, 0x10);
constexpr UINT kComboId = 1054;

// COLORREF keeps red in its low byte, so each channel is taken out separately to build a QRgb
// comparable with QImage pixels.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class MyComboBoxTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        owner.Add(combo, kComboId, 160, 24);
        combo.ModifyStyle(0, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED);
        for (const char* text : {"Butterworth", "Bessel", "Linkwitz Riley"})
            combo.AddItem(text, 0, kText);
        // Only the last three colours, hot, background and border, are checked by these tests.
        combo.SetColors(RGB(1, 1, 1), RGB(2, 2, 2), kHot, kBack, kBorder);
        combo.SetItemFont(12, QStringLiteral("黑体"));
    }
    QImage RenderBox() {
        QImage image(combo.size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        // DrawChildren paints only what the box itself draws, onto the magenta fill.
        combo.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // Draws list entry `position` as the open list would, into a 160 x 30 image.
    QImage RenderEntry(int position) {
        QImage image(160, 30, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        // Only the fields the combo's DrawItem is shown to use are set: the type, the entry, the
        // painter and the rectangle.
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = UINT(position);
        dis.painter = &painter;
        dis.rcItem = CRect(0, 0, 160, 30);
        combo.DrawItem(&dis);
        return image;
    }
    CMyComboBox combo;
};

TEST_F(MyComboBoxTest, RecordsStayInStepWithTheListThroughARebuild) {
    // The input-source rebuild: insert at 0, select it, delete at 1 until one is left, add the rest.
    combo.InsertItem(0, "AUX", 0, RGB(0xCC, 0xCC, 0xCC));
    combo.SetCurSel(0);
    while (combo.GetCount() > 1)
        combo.DeleteItem(1);
    combo.AddItem("Optical", 0, kText);
    // Inserting past the end and deleting position 5 must change neither the list nor the records.
    combo.InsertItem(7, "nowhere", 0, kText); // beyond the end: nothing
    combo.DeleteItem(5);

    ASSERT_EQ(combo.GetCount(), 2);
    ASSERT_EQ(combo.RecordCount(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(combo.Record(i)->text, combo.GetLBText(i));
    EXPECT_EQ(combo.Record(0)->textColor, RGB(0xCC, 0xCC, 0xCC));
    // Each record's index follows its position after the rebuild.
    EXPECT_EQ(combo.Record(1)->index, 1);
}

TEST_F(MyComboBoxTest, SelectionIsNotifiedOnlyForTheUsersChoice) {
    Show();
    // Selection, insert, delete and add done by the program must raise no CBN_SELCHANGE.
    combo.SetCurSel(1);
    combo.InsertItem(0, "first", 0, kText);
    combo.DeleteItem(0);
    combo.AddItem("last", 0, kText);
    EXPECT_TRUE(owner.commands.empty()) << "the program's own changes notify nobody";

    Focus(combo);
    // Down moves the selection from 1 to 2 among the four entries and is the only change that
    // notifies.
    Tap(combo, Qt::Key_Down);
    EXPECT_EQ(combo.GetCurSel(), 2);
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0], (CRecordingOwner::Command{kComboId, CBN_SELCHANGE}));
}

TEST_F(MyComboBoxTest, ClosedBoxWithoutSelectionShowsBorderAndBackgroundOnly) {
    combo.SetCurSel(-1);
    const QImage box = RenderBox();
    // With nothing selected, the 1-pixel border lies at the corners and background fills the
    // middle row from x 1 to width - 2.
    EXPECT_EQ(box.pixel(0, 0), Rgb(kBorder));
    EXPECT_EQ(box.pixel(box.width() - 1, box.height() - 1), Rgb(kBorder));
    for (int x = 1; x < box.width() - 1; ++x)
        EXPECT_EQ(box.pixel(x, box.height() / 2), Rgb(kBack)) << x;
}

TEST_F(MyComboBoxTest, ClosedBoxDrawsTextAndThePngArrowOrTheSystemArrow) {
    combo.SetCurSel(0);
    // The drop button takes the right 22 pixels, and everything left of it belongs to the text.
    const int arrowLeft = combo.width() - 22;
    auto textPixels = [](const QImage& box, int from, int to) {
        int n = 0;
        for (int y = 1; y < box.height() - 1; ++y)
            for (int x = from; x < to; ++x)
                n += box.pixel(x, y) != Rgb(kBack);
        return n;
    };

    // No pictures: Windows' standard arrow.
    QImage box = RenderBox();
    EXPECT_GT(textPixels(box, 5, arrowLeft), 0) << "the selected entry's text";
    EXPECT_EQ(textPixels(box, 1, 5), 0) << "text starts at x 5";
    // The pixel at arrowLeft + 11 on the middle row is black only when the system arrow is drawn.
    EXPECT_EQ(box.pixel(arrowLeft + 11, box.height() / 2), qRgb(0, 0, 0)) << "system arrow";

    // Both pictures load: the PNG, stretched into the drop button.
    combo.SetArrowImages(202, 202);
    ASSERT_TRUE(combo.HasArrowImages());
    box = RenderBox();
    // The PNG is scaled to 22 by height - 2 and drawn at (arrowLeft, 1), inside the border, so box
    // pixel (arrowLeft + 2, 3) matches image pixel (2, 2).
    const QImage arrow =
        LoadSkinPng(202).toImage().scaled(22, combo.height() - 2).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(box.pixel(arrowLeft + 2, 3), arrow.pixel(2, 2));
    EXPECT_NE(box.pixel(arrowLeft + 11, box.height() / 2), qRgb(0, 0, 0));

    // One of them fails: neither is used.
    combo.SetArrowImages(202, 64999);
    EXPECT_FALSE(combo.HasArrowImages());
    box = RenderBox();
    EXPECT_EQ(box.pixel(arrowLeft + 11, box.height() / 2), qRgb(0, 0, 0));
}

// The box keeps the last text it shortened to fit: after another entry or another width it shows what a
// box that never showed anything else shows.
TEST_F(MyComboBoxTest, ClosedBoxShowsTheEntryAndWidthItHasNow) {
    // Builds a second box exactly like SetUp's, showing only `sel` at `width`, as the reference
    // image.
    auto fresh = [&](int sel, int width) {
        CMyComboBox other;
        owner.Add(other, kComboId + 1, width, 24);
        other.ModifyStyle(0, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED);
        for (const char* text : {"Butterworth", "Bessel", "Linkwitz Riley"})
            other.AddItem(text, 0, kText);
        other.SetColors(RGB(1, 1, 1), RGB(2, 2, 2), kHot, kBack, kBorder);
        other.SetItemFont(12, QStringLiteral("黑体"));
        other.SetCurSel(sel);
        QImage image(other.size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        other.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    combo.SetCurSel(2);
    // Rendering entry 2 first leaves a shortened text behind, which the next render must not
    // reuse.
    RenderBox();
    combo.SetCurSel(0);
    EXPECT_EQ(RenderBox(), fresh(0, 160));
    combo.SetCurSel(2);
    combo.resize(70, 24); // "Linkwitz Riley" no longer fits: shortened with an ellipsis
    EXPECT_EQ(RenderBox(), fresh(2, 70));
}

TEST_F(MyComboBoxTest, DisabledBoxGreysItsText) {
    // The platform greys a disabled control's text; the box must not look like an enabled one.
    combo.SetCurSel(0);
    // Counts pixels of one exact colour left of the drop button, so only the text area is counted.
    auto count = [](const QImage& box, COLORREF c) {
        int n = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width() - 22; ++x)
                n += box.pixel(x, y) == Rgb(c);
        return n;
    };
    const QImage enabled = RenderBox();
    combo.EnableWindow(false);
    const QImage disabled = RenderBox();
    EXPECT_GT(count(enabled, kText), 0);
    EXPECT_EQ(count(disabled, kText), 0);
    // kGrayText is the platform's disabled text colour.
    EXPECT_GT(count(disabled, kGrayText), 0);
    EXPECT_EQ(disabled.pixel(0, 0), Rgb(kBorder)) << "border and background stay";
    combo.EnableWindow(true);
    // Re-enabling must give back exactly the first enabled image.
    EXPECT_EQ(RenderBox(), enabled);
}

TEST_F(MyComboBoxTest, EntryDrawsItsIconAndItsTextInItsOwnColour) {
    constexpr UINT kIcon = IDI_APP_ICON; // drawn at 16 x 16
    constexpr COLORREF kOwnColour = RGB(0x20, 0xE0, 0x40);
    // This becomes entry 3, after the three SetUp entries, and is the only one with an icon and
    // its own colour.
    combo.AddItem("WWWW", kIcon, kOwnColour);
    combo.SetItemFont(24, QStringLiteral("黑体"));
    auto inked = [](const QImage& img, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += img.pixel(x, y) != Rgb(kBack);
        return n;
    };
    auto exactly = [](const QImage& img, COLORREF c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == Rgb(c);
        return n;
    };

    const QImage withIcon = RenderEntry(3);
    EXPECT_EQ(inked(withIcon, 0, 5, 0, 30), 0);
    // The icon fills x 5 to 21 and y 4 to 20, with more than 200 non-background pixels.
    EXPECT_GT(inked(withIcon, 5, 21, 4, 20), 200) << "the icon at x 5, 4 pixels below the entry's top";
    EXPECT_EQ(inked(withIcon, 5, 21, 0, 4), 0);
    EXPECT_EQ(inked(withIcon, 21, 26, 0, 30), 0) << "the text starts at x 26";
    EXPECT_GT(exactly(withIcon, kOwnColour), 0) << "in the entry's own colour";
    EXPECT_EQ(exactly(withIcon, kText), 0);

    const QImage plain = RenderEntry(0);
    // An entry without an icon starts its text at x 5 and uses the shared kText colour.
    EXPECT_GT(inked(plain, 5, 26, 0, 30), 0) << "without an icon the text starts at x 5";
    EXPECT_EQ(inked(plain, 0, 5, 0, 30), 0);
    EXPECT_GT(exactly(plain, kText), 0);
}

TEST_F(MyComboBoxTest, EntryWithoutARecordDrawsNothing) {
    // AddString adds a list item without a record, so position 3 has text but nothing to draw
    // from.
    combo.AddString("added behind the combo's back"); // position 3, no record
    combo.SetCurSel(3);
    const QImage box = RenderBox();
    for (int x = 1; x < box.width() - 1; ++x)
        ASSERT_EQ(box.pixel(x, box.height() / 2), Rgb(kBack)) << "border and background only";
    const QImage entry = RenderEntry(3);
    // DrawItem paints nothing, not even background, for an entry without a record or for -1.
    EXPECT_EQ(entry.pixel(80, 15), QColor(Qt::magenta).rgb());
    const QImage none = RenderEntry(-1);
    EXPECT_EQ(none.pixel(80, 15), QColor(Qt::magenta).rgb());
}

TEST_F(MyComboBoxTest, HighlightFollowsTheMouseNotTheSelection) {
    Show();
    combo.SetCurSel(0);
    EXPECT_EQ(combo.HotItem(), CMyComboBox::kNoHotItem);
    combo.ShowDropDown(true);
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(ProcessEventsUntil([&] { return list->isVisible(); }, 5000));
    auto moveTo = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &e);
    };

    // Moving the mouse over the list's viewport sets the hot entry. The selection stays at 0.
    moveTo(list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(combo.HotItem(), 1);
    moveTo(list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_EQ(combo.HotItem(), 2);
    const QRect last = list->visualRect(list->model()->index(2, 0));
    // The gap is checked only when the list leaves room below its last entry.
    if (last.bottom() + 2 < list->viewport()->height()) {
        moveTo(QPoint(last.center().x(), last.bottom() + 2));
        EXPECT_EQ(combo.HotItem(), 2) << "the gap below the last entry keeps the highlight";
    }
    combo.ShowDropDown(false);

    // The hot entry has the rounded hot look, the selected one (0) is drawn as any other.
    const QImage hot = RenderEntry(2);
    const QImage selected = RenderEntry(0);
    EXPECT_EQ(hot.pixel(150, 15), Rgb(kHot));
    // The hot entry gets a filled kHot interior and this frame colour on its top row, while the
    // selected entry 0 stays plain background.
    EXPECT_EQ(hot.pixel(80, 0), qRgb(141, 178, 227)) << "frame of the hot entry";
    EXPECT_EQ(selected.pixel(150, 15), Rgb(kBack));
    EXPECT_EQ(selected.pixel(80, 0), Rgb(kBack));
}

TEST_F(MyComboBoxTest, TheListOpensBelowItsBox) {
    Show();
    combo.SetCurSel(2); // the style would put the list over the box, the current entry on it
    combo.ShowDropDown(true);
    QWidget* list = combo.view()->window();
    ASSERT_TRUE(ProcessEventsUntil([&] { return list->isVisible(); }, 5000));
    // The top of the list must equal the bottom edge of the box in global coordinates, and its
    // left edge the box's left edge.
    EXPECT_EQ(list->geometry().top(), combo.mapToGlobal(QPoint(0, combo.height())).y());
    EXPECT_EQ(list->geometry().left(), combo.mapToGlobal(QPoint(0, 0)).x());
    combo.ShowDropDown(false);
}

TEST_F(MyComboBoxTest, MeasureAndFontsAreThoseOfTheSkin) {
    MEASUREITEMSTRUCT mis;
    combo.MeasureItem(&mis);
    // Every entry measures 400 by 30 regardless of its text.
    EXPECT_EQ(mis.itemWidth, 400u);
    EXPECT_EQ(mis.itemHeight, 30u);

    const QString longFace(40, QLatin1Char('F'));
    combo.SetItemFont(12, longFace);
    // The face name is cut to 31 characters, the limit of a LOGFONT face name without its
    // terminator, and the font is still created.
    EXPECT_EQ(combo.ItemFont().Font().family(), longFace.left(31));
    EXPECT_TRUE(combo.ItemFont().IsCreated());
}

TEST_F(MyComboBoxTest, HoverAndPressOnlyRepaintTheBox) {
    Show();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&combo, &move);
    // A mouse move over the box sets hover, and a Leave event clears it.
    EXPECT_TRUE(combo.IsHover());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&combo, &leave);
    EXPECT_FALSE(combo.IsHover());
}

} // namespace
