#pragma once
// Fonts with Windows' height semantics: a negative height is the character height (em size) in
// pixels, a positive one the cell height (ascent + descent), 0 the default size.
// Faces: "黑体" -> Noto Sans CJK SC, "宋体" -> Noto Serif CJK SC, "MS Shell Dlg" -> default sans, or
// Noto Sans CJK SC while the interface is Chinese (no Japanese glyph forms by fall-back).
// The original Chinese faces have a cell height equal to their em, Noto CJK's line box is 1.45 em: for
// the two substituted faces a positive height is the em size, so characters keep their intended size.
// Weight in Windows' units (400 normal, 700 bold).
//
//   CFont font;
//   font.CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
//   m_label.SetFont(&font);            // the CFont must outlive the controls using it

#include <span>

#include <QFont>
#include <QString>

#include "framework/win_types.h"

struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    QString lfFaceName;
};

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

QString MapFontFace(const QString& face);
QFont MakeFont(const LOGFONT& lf);

// A dialog template's font (face, size in points) at a density bin: the face at the pixel size whose
// average character width is the bin's horizontal base unit of that size, as the base units of a dialog
// come from its font. Made once per face, size, bin and language.
const QFont& DialogFont(const QString& face, int points, int bin);
LOGFONT DialogLogFont(const QString& face, int points, int bin);

// Line metrics of text drawn in a font of ours: for the substituted Chinese faces the original's, whose
// cell is the em (ascent 0.86 em), so a label one em high holds its line; else the font's own.
int TextLineHeight(const QFont& font);
int TextAscent(const QFont& font);

class CFont {
  public:
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const QString& face);
    bool CreateFontIndirect(const LOGFONT& lf);
    void DeleteObject() { m_created = false; }
    bool IsCreated() const { return m_created; }
    const QFont& Font() const { return m_font; }
    // Narrows the characters, in whole per cent, just enough that each text is at most `room` pixels
    // wide; a font that fits already is left as it is. For a value or entry our faces draw wider than
    // the box the layout gives it.
    void NarrowToFit(int room, std::span<const QString> texts);
    operator const QFont&() const { return m_font; }

  private:
    QFont m_font;
    bool m_created = false;
};
