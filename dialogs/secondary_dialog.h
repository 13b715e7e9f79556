#pragma once
// CSecondaryDialog: the common frame of the skinned secondary dialogs (mixer, preset manager, preset
// slots, delay calculator, ...). Each dialog's own values (frame kind, title, close button, what Enter
// does, text colours) stand in one table in secondary_dialog.cpp, keyed by template id; a dialog only
// derives and names its template:
//
//   class CDialogFile : public CSecondaryDialog {
//   public:
//       CDialogFile(CWnd* parent = nullptr) : CSecondaryDialog(IDD_PRESET_MANAGER, parent) {}
//   protected:
//       bool OnInitDialog() override { CSecondaryDialog::OnInitDialog(); ...; return true; }
//   };
//
// The frame is frameless and dragged by any empty part of its surface; a title-band dialog paints a
// white band of g_titleBarHeight over a dark body with grey side and bottom lines, its title static
// in m_fontTitle, and its IDCANCEL button as the close button at the band's right end. Enter reaches
// OnOK: ignored, the framework's OK, or the dialog's own override, as its table row says; Esc always
// cancels. Text buttons registered with SetTextButton are drawn from family A or B. The title texts
// come from the string table: each dialog registers its own.

#include <initializer_list>
#include <map>

#include <QBrush>

#include "framework/dialog.h"
#include "framework/font.h"
#include "framework/skin.h"
#include "framework/skin_palette.h"
#include "resources/layout/dialogs_layout.h"

// Height of the white title band and of the close button, set by the main window from the density
// (kTitleBarHeights); the largest until then.
extern int g_titleBarHeight;
inline constexpr int kTitleBarHeightAtStart = 66;
void ResetSecondaryDialogState();

enum class DialogFrameKind {
    TitleBand, // white title band, dark body, grey border lines
    Plain,     // the dark background alone, family A buttons at the bottom
    Filter,    // no band and no lines, kSkinBack everywhere; a square close button at the top
};

enum class DialogOkAction {
    Ignored, // the OK button is hidden: Enter never closes the dialog
    Closes,  // the framework's OK: data exchange, end with IDOK
    Own,     // the dialog's own OnOK
};

struct DialogFrameRow {
    UINT templateId;
    DialogFrameKind kind;
    UINT titleId;     // the title static, 0 without a title
    UINT titleString; // its text
    bool closeButton; // IDCANCEL is the close button in the band
    bool draggable;
    DialogOkAction ok;
    COLORREF text;     // labels and buttons
    COLORREF editText; // edits and list boxes, on black
};

// The row of a template; a neutral title-band row for a template without one.
const DialogFrameRow& FindDialogFrameRow(UINT templateId);

// Families of owner-drawn text buttons.
enum class TextButtonFamily { A, B };

class CSecondaryDialog : public CDialogEx {
  public:
    explicit CSecondaryDialog(UINT templateId, CWnd* parent = nullptr);

    const DialogFrameRow& FrameRow() const { return m_frame; }

  protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;
    // Paints the frame its kind asks for; a dialog with more to paint overrides and calls it first.
    virtual void OnPaint(QPainter& painter);
    // Text colour of one static or button; the dialog's text colour unless overridden.
    virtual COLORREF TextColorFor(UINT id) const;

    // Moves IDCANCEL to the right end of the title band at the size of the bin's close bitmap.
    void PlaceCloseButton();
    // An owner-drawn button drawn from a text-button family with a string-table text. Family A uses
    // the frame's colours; family B takes the dialog's.
    void SetTextButton(UINT id, TextButtonFamily family, UINT stringId, COLORREF normal = kSkinTextDim,
                       COLORREF pressed = kSkinTextLight);

    void paintEvent(QPaintEvent* e) override;

    QBrush m_brushBack;
    QBrush m_brushEdit;
    CFont m_fontTitle;

  private:
    struct TextButton {
        TextButtonFamily family;
        UINT stringId;
        COLORREF normal, pressed;
    };
    const DialogFrameRow& m_frame;
    std::map<UINT, TextButton> m_textButtons;
};

// The frame's button-text font, "黑体" of TextHeight() pixels, its characters narrowed just enough
// that `text` keeps FrameButtonTextMargin() to both edges of a button `width` wide: some translations
// are wider in our face than the buttons the design gives them.
QFont FrameButtonFont(const QString& text, int width, int height = 0); // 0: TextHeight()
int FrameButtonTextMargin();

// Draws one owner-drawn text button: the family's image by state, its text centred on one line in
// FrameButtonFont.
// Grows each label (keeping its top) to hold its text in its font: the template's label rows are one
// cell of the original face high, ours draw some texts taller.
void GrowLabelsToText(CWnd& dialog, std::initializer_list<UINT> ids);

void DrawFrameTextButton(const DRAWITEMSTRUCT& dis, TextButtonFamily family, const QString& text,
                         COLORREF normal, COLORREF pressed);
