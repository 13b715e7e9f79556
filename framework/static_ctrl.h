#pragma once
// CStatic: a text label drawn transparent over its parent (or a bitmap with SetBitmap).
// Text colour and background come from the parent's OnCtlColor (CTLCOLOR_STATIC), kept as wnd.h says.
// With SS_NOTIFY it reports STN_CLICKED / STN_DBLCLK and takes the mouse; without it, presses fall
// through to the parent (so a skinned dialog can be dragged by a plain label).

#include <QLabel>
#include <QPixmap>

#include <vector>

#include "framework/font.h"
#include "framework/wnd.h"

class CStatic : public QLabel, public CWnd {
  public:
    // The lines a label's text is drawn in (word-wrapped unless SS_CENTERIMAGE; blanks that end a line
    // never push it over); the text needs lines.size() * TextLineHeight(font) pixels of height.
    static std::vector<QString> TextLines(const QFont& font, int width, DWORD style, const QString& text);

    // Where each line is drawn in a box: x and baseline, its advance without trailing blanks, and its
    // glyphs' ink. The lines stand at our fonts' line height; where the ink would cross the box's top or
    // bottom edge (our faces' Latin descenders and accents reach further than the cell the design's
    // faces had) the block moves inside as far as the box allows. The paint draws exactly this.
    struct PlacedLine {
        QString text;
        int x = 0;
        int baseline = 0;
        int advance = 0;
        QRect ink;
    };
    static std::vector<PlacedLine> PlaceText(const QFont& font, QSize box, DWORD style, const QString& text);
    // The box the placed text covers (advances and ink); it fits when this lies inside (0, 0, box).
    static QRect TextExtent(const std::vector<PlacedLine>& lines);
    // Narrows the font's characters just enough that the text fits the box as it is wrapped: a label
    // with room for more lines keeps its words whole, one that has a single line keeps it. For a text our
    // faces draw wider than the box the layout gives it; set once per density bin, never in a paint.
    static void FitFont(CFont& font, QSize box, DWORD style, const QString& text);

    explicit CStatic(QWidget* parent = nullptr);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    void SetBitmap(const QPixmap& bitmap); // drawn stretched over the control
    void ApplyStyle(DWORD style) override;
    UINT CtlColorKind() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    // The lines of the label's text as PlaceText places them. Placing measures every word, and the same
    // texts come again at every paint and in every new dialog: placed lines are kept per text, font,
    // size and style (a few hundred at most, UI thread only).
    const std::vector<PlacedLine>& PlacedLines() const;

    QString m_text;
    QPixmap m_bitmap;
};
