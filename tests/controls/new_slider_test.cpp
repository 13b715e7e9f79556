/*
 * Tests a skin-drawn slider whose picture is split into two channel pictures at a separate thumb
 * window. The fixture adds the slider to the owner before each test. SetUpLevelSlider gives it a
 * style, an offset, thumb and channel pictures and a 0–600 range. Render paints it onto magenta so
 * any pixel left unpainted stays magenta. ExpectSplitAt then checks every pixel against the
 * picture its region should come from. The tests cover both orientations, missing or replaced
 * pictures, dragging, keys and hover repaints.
 */
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "controls/new_slider_ctrl.h"
#include "controls_fixture.h"
#include "framework/skin.h"

namespace {

// Level slider of bin 96: thumb 169 (16 x 7), lit part below the thumb 197, unlit part above it 196.
constexpr UINT kThumb = 169;
constexpr UINT kBelow = 197;
constexpr UINT kAbove = 196;

class NewSliderTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Every test starts with the slider already registered with the owner under id 1192.
        owner.Add(slider, 1192, 200, 200);
    }
    // The style goes in first and the range last. Line size 1 makes one key step move the position
    // by exactly one, which the key test relies on when it expects 100 to become 101.
    void SetUpLevelSlider(DWORD style, int offset) {
        slider.ModifyStyle(0, style);
        slider.SetChannelOffset(offset);
        slider.SetThumbBitmap(kThumb, 16, 7);
        slider.SetChannelBitmaps(kBelow, kAbove);
        slider.SetRange(0, 600);
        slider.SetLineSize(1);
        slider.SetPageSize(0);
    }
    QImage Render() {
        // The magenta fill is the baseline. AllMagenta treats an image with no other colour as
        // proof that nothing was drawn.
        QImage image(slider.size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        // Only DrawChildren is passed, without DrawWindowBackground. The widget background is
        // therefore not painted, and the image holds only the slider's own painting plus its
        // visible thumb window.
        slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    CNewSliderCtrl slider;
};

// Every pixel comes from the picture of its region: the minimum side up to the thumb window's far
// edge, the thumb window itself, the maximum side beyond it.
void ExpectSplitAt(const QImage& shown, const QRect& thumb, bool vertical) {
    // The minimum side is the unlit picture that lies above the thumb on a vertical track. All
    // three pictures are converted to ARGB32 so that pixel() values compare in the same format as
    // the rendered image.
    const QImage minSide = LoadSkinBitmap(kAbove).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage maxSide = LoadSkinBitmap(kBelow).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage thumbImage = LoadSkinBitmap(kThumb).toImage().convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    // Channel picture pixels are read at the same x,y as the rendered image, so the pictures must
    // be at least as large as the slider. The vertical test checks that the slider is sized to the
    // minimum-side picture.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            QRgb expected;
            if (thumb.contains(x, y))
                expected = thumbImage.pixel(x - thumb.left(), y - thumb.top());
            else if (vertical ? y < thumb.bottom() + 1 : x < thumb.right() + 1)
                expected = minSide.pixel(x, y);
            else
                expected = maxSide.pixel(x, y);
            // A mismatch is counted each time, but only the first three are reported, so a wholly
            // wrong image does not flood the output. For example, with a thumb at top 40 and
            // height 7, bottom() is 46, so rows 0–46 must match the minimum side and rows from 47
            // onward the maximum side.
            if (shown.pixel(x, y) != expected && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " of thumb " << thumb.x() << "," << thumb.y();
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(NewSliderTest, VerticalTrackSplitsAtTheThumbAtBothEndsAndBetween) {
    // An offset of -1 shifts the thumb window one pixel left of where centring alone would put it.
    SetUpLevelSlider(TBS_VERT | TBS_BOTH | TBS_NOTICKS, -1);
    EXPECT_EQ(slider.size(), QSize(50, 99)) << "sized to the minimum-side picture";
    // If the two channel pictures were identical, the split check could not tell which side a
    // pixel came from.
    EXPECT_NE(LoadSkinBitmap(kAbove).toImage(), LoadSkinBitmap(kBelow).toImage());
    int lastTop = -1;
    // These are the two ends of the 0–600 range and its midpoint.
    for (int pos : {0, 300, 600}) {
        slider.SetPos(pos);
        const QImage shown = Render();
        CRect r;
        slider.GetThumbWndRect(&r);
        CRect t;
        slider.GetThumbRect(&t);
        // The visible thumb window's geometry must equal the rectangle the control reports.
        EXPECT_EQ(slider.ThumbWnd().geometry(), QRect(r.left, r.top, r.Width(), r.Height()));
        EXPECT_EQ(r.Width(), 16);
        // For example, a trackbar thumb 20 wide at left 10 gives -1 + 10 + (20 - 16) / 2 = 11.
        EXPECT_EQ(r.left, -1 + t.left + (t.Width() - 16) / 2) << "centred, then shifted by the offset";
        // lastTop starts at -1 so that the first position passes even with a thumb at row 0.
        EXPECT_GT(r.top, lastTop) << "the thumb moves down as the position grows";
        lastTop = r.top;
        ExpectSplitAt(shown, QRect(r.left, r.top, r.Width(), r.Height()), true);
    }
    // At position 600 the 7-pixel thumb must still fit inside the 99-pixel height.
    EXPECT_LE(lastTop + 7, 99);
}

TEST_F(NewSliderTest, HorizontalTrackSplitsAtTheThumbWhoseTopIsTheOffset) {
    // On a horizontal track the offset of 5 becomes the thumb window's top row.
    SetUpLevelSlider(TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 5);
    int lastLeft = -1;
    for (int pos : {0, 600}) {
        slider.SetPos(pos);
        const QImage shown = Render();
        CRect r;
        slider.GetThumbWndRect(&r);
        EXPECT_EQ(r.top, 5) << "whatever the trackbar's thumb says across the track";
        EXPECT_GT(r.left, lastLeft);
        lastLeft = r.left;
        ExpectSplitAt(shown, QRect(r.left, r.top, r.Width(), r.Height()), false);
    }
}

bool AllMagenta(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::magenta).rgb())
                return false;
    return true;
}

TEST_F(NewSliderTest, SliderWithoutAllItsPicturesDrawsNothing) {
    slider.ModifyStyle(0, TBS_VERT);
    // Both channel pictures are set, but without a thumb picture the slider is not ready to draw.
    slider.SetChannelBitmaps(kBelow, kAbove); // no thumb window yet
    EXPECT_FALSE(slider.IsReadyToDraw());
    EXPECT_TRUE(AllMagenta(Render()));

    slider.SetThumbBitmap(kThumb, 16, 7);
    const QSize before = slider.size();
    // A failed load leaves the slider not ready to draw, and it keeps its previous size.
    slider.SetChannelBitmaps(64999, kAbove); // an id the skin does not know
    EXPECT_FALSE(slider.IsReadyToDraw());
    EXPECT_EQ(slider.size(), before) << "not resized to a picture it could not load";
    // The thumb window is hidden so that DrawChildren does not paint it. Only the slider's own
    // painting is then judged.
    slider.ThumbWnd().hide();
    EXPECT_TRUE(AllMagenta(Render()));

    CNewSliderCtrl badThumb;
    owner.Add(badThumb, 1194, 200, 200);
    badThumb.ModifyStyle(0, TBS_VERT);
    // A thumb with zero width and height cannot be built. Rendering still runs, and the check is
    // that the thumb window ends up 0 x 0.
    badThumb.SetThumbBitmap(64998, 0, 0); // a thumb strip that cannot be built
    badThumb.SetChannelBitmaps(kBelow, kAbove);
    QImage image(badThumb.size(), QImage::Format_ARGB32);
    badThumb.render(&image);
    EXPECT_EQ(badThumb.ThumbWnd().size(), QSize(0, 0));
}

TEST_F(NewSliderTest, FirstThumbStaysAndPicturesCanBeReplaced) {
    SetUpLevelSlider(TBS_VERT, 0);
    // A second thumb picture with different sizes is ignored: the thumb window keeps its first 16
    // x 7 size.
    slider.SetThumbBitmap(206, 32, 16);
    EXPECT_EQ(slider.ThumbWnd().size(), QSize(16, 7));
    slider.SetChannelBitmaps(198, 171); // the master's pictures: 55 x 136
    EXPECT_EQ(slider.size(), QSize(55, 136));
    // The slider takes the new pictures' size while its top-left corner stays where it was.
    EXPECT_EQ(slider.pos(), QPoint(4, 10)) << "resized in place";
}

TEST_F(NewSliderTest, DragOnTheThumbWindowMovesTheTrackbarAndNotifiesTheOwner) {
    SetUpLevelSlider(TBS_VERT, 0);
    // The widgets are shown first so that mapToGlobal and event delivery work on real windows.
    Show();
    slider.SetPos(100);
    CNewSliderWnd& thumb = slider.ThumbWnd();
    const QPointF grip(thumb.width() / 2.0, thumb.height() / 2.0);
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // The pressed button is always LeftButton. On release the buttons state is NoButton,
        // because the button is no longer held.
        QMouseEvent e(type, at, thumb.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&thumb, &e);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // Moving 30 pixels down raises the position, because on this vertical track the thumb moves
    // down as the position grows.
    send(QEvent::MouseMove, grip + QPointF(0, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + QPointF(0, 30), Qt::NoButton);

    EXPECT_GT(slider.GetPos(), 100);
    const auto scrolls = owner.Of(WM_VSCROLL);
    ASSERT_FALSE(scrolls.empty());
    // Each scroll notification must name the slider, not its thumb window, as the sender.
    for (const SentMessage& m : scrolls)
        EXPECT_EQ(CWnd::ScrollSender(m.lParam), &slider);
    EXPECT_EQ(thumb.Frame(), 0) << "a one-frame thumb always shows frame 0";
}

TEST_F(NewSliderTest, ClickOnTheThumbFocusesTheTrackbarWhoseKeysNotifyTheOwner) {
    SetUpLevelSlider(TBS_VERT, 0);
    Show();
    slider.SetPos(100);
    CNewSliderWnd& thumb = slider.ThumbWnd();
    QTest::mouseClick(&thumb, Qt::LeftButton, {}, thumb.rect().center());
    ASSERT_TRUE(slider.hasFocus()) << "the click reaches the trackbar through its thumb window";
    // Messages caused by the click are dropped, so front() below is the key's own notification.
    owner.messages.clear();

    QTest::keyClick(&slider, Qt::Key_Down);

    // With line size 1, one Down step moves the position from 100 to 101.
    EXPECT_EQ(slider.GetPos(), 101);
    const auto scrolls = owner.Of(WM_VSCROLL);
    ASSERT_FALSE(scrolls.empty());
    // The low word of wParam carries the scroll code.
    EXPECT_EQ(LOWORD(scrolls.front().wParam), TB_LINEDOWN);
    EXPECT_EQ(CWnd::ScrollSender(scrolls.front().lParam), &slider);
    CRect r;
    slider.GetThumbWndRect(&r);
    EXPECT_EQ(thumb.geometry(), QRect(r.left, r.top, r.Width(), r.Height())) << "the thumb follows at once";
}

} // namespace

// Drawn from its pictures alone, the slider looks the same with the mouse over it: the mouse coming
// and going (a dialog above it closing, too) repaints nothing.
TEST_F(NewSliderTest, TheMouseComingAndGoingRepaintsNothing) {
    SetUpLevelSlider(TBS_VERT, 0);
    Show();
    struct Count : QObject {
        int enters = 0;
        int paints = 0;
        // Returning false lets every event through; the filter only counts.
        bool eventFilter(QObject*, QEvent* e) override {
            enters += e->type() == QEvent::Enter;
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    // The paint that follows the show happens before the filter is installed, so it is not
    // counted.
    QCoreApplication::processEvents(); // the first paint after the show
    slider.installEventFilter(&count);
    QWindow* window = owner.windowHandle();
    const QPoint inside = slider.mapTo(&owner, QPoint(slider.width() / 2, slider.height() / 4));
    // The path goes outside, inside, three pixels further inside, then outside again, so exactly
    // one Enter is expected.
    for (QPoint at : {QPoint(1, 1), inside, inside + QPoint(0, 3), QPoint(1, 1)}) {
        QTest::mouseMove(window, at);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(count.enters, 1) << "the mouse went over the slider once";
    EXPECT_EQ(count.paints, 0);
}
