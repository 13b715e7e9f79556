// Every visible text of the main window against its box, in each language at each density bin and model
// class: labels (their lines placed as the paint draws them, advances and glyph ink), value edits with the
// widest value their kind shows, the entries of the combo boxes beside their drop arrow, and the texts of
// the owner-drawn buttons with a margin to their edges.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "controls/cut_freq_edits.h"
#include "controls/delay_edits.h"
#include "controls/eq_band_edits.h"
#include "controls/gain_edits.h"
#include "controls/master_volume_edit.h"
#include "controls/my_combo_box.h"
#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/font.h"
#include "framework/static_ctrl.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "mainwindow/ui_state.h"
#include "mainwindow/button_look.h"
#include "mainwindow/button_painter.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/value_rules.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/support/test_console_dlg.h"
#include "tests/support/test_output.h"

namespace {

constexpr int kArrowWidth = 22; // the combo's drop button
constexpr int kComboTextLeft = 5;
constexpr int kEditMargin = 1; // a borderless edit's margin on each side of its text

// The widest texts an edit of each kind shows (store at its extremes, every delay unit).
std::vector<QString> WidestTexts(CWnd* edit) {
    std::vector<QString> texts;
    auto add = [&](const std::string& s) { texts.push_back(QString::fromStdString(s)); };
    if (dynamic_cast<CEqFreqEdit*>(edit) || dynamic_cast<CCutFreqEdit*>(edit)) {
        texts = {"20000", "10000", "8000"};
    } else if (dynamic_cast<CEqQEdit*>(edit)) {
        for (double q : {0.1, 4.32, 10.0})
            add(FormatEqQText(q));
    } else if (auto* gain = dynamic_cast<CEqGainEdit*>(edit)) {
        for (int raw : {0, 151, 300}) {
            g_eqGain[0][gain->Band()] = raw;
            std::string s;
            FormatEqGainText(s, gain->Band());
            add(s);
        }
        g_eqGain[0][gain->Band()] = 150;
    } else if (auto* level = dynamic_cast<CEditGain*>(edit)) {
        for (int raw : {0, 599, 600}) {
            g_chGain[level->Channel()] = raw;
            std::string s;
            FormatChannelGainText(s, level->Channel());
            add(s);
        }
        g_chGain[level->Channel()] = 0;
    } else if (dynamic_cast<CEditSystemVol*>(edit)) {
        for (int atten : {0, 59, 60}) {
            g_masterAtten = atten;
            std::string s;
            FormatMasterVolumeText(s);
            add(s);
        }
        g_masterAtten = 0;
    } else if (dynamic_cast<CEditDelay*>(edit)) {
        for (int unit = 0; unit < 3; ++unit) {
            g_delayUnit = unit;
            std::string s;
            FormatDelayText(uint32_t(g_delayStepCount - 1), s);
            add(s);
        }
        g_delayUnit = 0;
    }
    return texts;
}

// The store's states that change a button's text: EQ mode, a band off flat, phase and delay unit.
std::vector<LookState> ButtonStates() {
    static int gains[kChannelCount][kBandCount] = {};
    std::vector<LookState> states;
    for (int v = 0; v < 3; ++v) {
        LookState s = CurrentLookState(0, v == 0);
        s.phaseBits = v ? 0xFFFF : 0;
        s.delayUnit = v;
        if (v == 2)
            s.eqGain = gains; // not flat
        states.push_back(s);
    }
    return states;
}

struct Cut {
    UINT id;
    QString text;
    QSize need;
    QSize box;
};

std::vector<Cut> CutTexts(CKora_ConsoleDlg& dlg) {
    std::vector<Cut> cuts;
    const QRect window = dlg.rect();
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        CWnd* wnd = CWnd::FromWidget(w);
        if (!wnd || wnd->GetDlgCtrlID() == 0 || !w->isVisibleTo(&dlg) || !window.intersects(w->geometry()))
            continue;
        const QFontMetrics fm(w->font());
        if (auto* label = dynamic_cast<CStatic*>(wnd)) {
            const QString text = label->GetWindowText();
            if (text.isEmpty() || (label->GetStyle() & SS_BITMAP))
                continue;
            // What the paint draws: each line's advance and its glyphs' ink, inside the box.
            const QRect extent =
                CStatic::TextExtent(CStatic::PlaceText(w->font(), w->size(), label->GetStyle(), text));
            if (!QRect(QPoint(0, 0), w->size()).contains(extent))
                cuts.push_back({wnd->GetDlgCtrlID(), text, extent.size(), w->size()});
        } else if (dynamic_cast<CEdit*>(wnd)) {
            for (const QString& text : WidestTexts(wnd)) {
                // The edit centres its line: the glyphs must fit, not the line's leading.
                const QSize need(fm.horizontalAdvance(text) + 2 * kEditMargin,
                                 fm.tightBoundingRect(text).height());
                const QRect box = w->contentsRect();
                if (need.width() > box.width() || need.height() > box.height())
                    cuts.push_back({wnd->GetDlgCtrlID(), text, need, box.size()});
            }
        } else if (ClassifyButton(int(wnd->GetDlgCtrlID())).kind != ButtonKind::None) {
            // Every text the button shows in these states, in the font its painter takes, centred as
            // drawn; a channel's own name is left-aligned when wide and not checked here.
            for (const LookState& state : ButtonStates()) {
                const ButtonLook look =
                    ChooseButtonLook(int(wnd->GetDlgCtrlID()), 0, state, g_dpiX, g_langId);
                if (!look.hasText || look.text.isEmpty() || look.align != TextAlign::Center)
                    continue;
                const QFontMetrics bfm(ButtonTextFont(look, w->width()));
                const int advance = bfm.horizontalAdvance(look.text);
                const QRect ink = bfm.tightBoundingRect(look.text).translated(
                    (w->width() - advance) / 2, (w->height() - bfm.height()) / 2 + bfm.ascent());
                const QSize need(advance + 2 * ButtonTextMargin(look), ink.height());
                if (need.width() > w->width() || ink.top() < 0 || ink.bottom() >= w->height())
                    cuts.push_back({wnd->GetDlgCtrlID(), look.text, need, w->size()});
            }
        } else if (auto* combo = dynamic_cast<CMyComboBox*>(wnd)) {
            const QFontMetrics itemFm(combo->ItemFont().Font());
            for (int i = 0; i < combo->GetCount(); ++i) {
                const QString text = combo->GetLBText(i);
                const QSize need(
                    kComboTextLeft + itemFm.horizontalAdvance(text.trimmed()) +
                        itemFm.horizontalAdvance(text.left(text.size() - text.trimmed().size())) +
                        kArrowWidth,
                    TextLineHeight(combo->ItemFont().Font()));
                if (need.width() > w->width() || need.height() > w->height())
                    cuts.push_back({wnd->GetDlgCtrlID(), text, need, w->size()});
            }
        }
    }
    return cuts;
}

class TextsFitTest : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

} // namespace

// Every cut text fails the test; the list is also written to texts_fit.txt under KORA_TEST_OUTPUT.
TEST_F(TextsFitTest, EveryVisibleTextFitsItsBoxInEachLanguageBinAndClass) {
    const WORD langs[] = {kLangZh, kLangEn, kLangDe, kLangFr, kLangIt};
    std::ostringstream all;
    for (WORD lang : langs) {
        for (int dpi : kDpiBinNominal) {
            for (int cls = 0; cls < 5; ++cls) {
                ResetProcessState();
                g_langId = lang;
                g_dpiX = dpi;
                g_modelClass = cls;
                g_delayStepCount = cls == 0 ? 600 : 850;
                CTestConsoleDlg dlg(NoThreads());
                ASSERT_TRUE(dlg.Create());
                auto check = [&](const char* state) {
                    for (const Cut& cut : CutTexts(dlg)) {
                        all << "lang " << lang << " dpi " << dpi << " class " << cls << state << ": control "
                            << cut.id << " \"" << cut.text.toStdString() << "\" needs " << cut.need.width()
                            << "x" << cut.need.height() << " in " << cut.box.width() << "x"
                            << cut.box.height() << "\n";
                    }
                };
                check("");
                // What the status and a later layout write: the other link states; the other family's
                // model names, the "+" variant's, and class 2's low-level and coaxial input labels.
                for (UINT status : {IDS_LINK_CONNECTED, IDS_LINK_OUT_OF_STEP}) {
                    dlg.SetDlgItemText(IDC_LINK_STATUS, LoadString(status));
                    check(" (link status)");
                }
                g_modelFamily = 0;
                g_modelPlus = 1;
                g_modelChosen = 1;
                for (int source : {7, 8}) {
                    g_inputSourceShown = source;
                    dlg.SendMessage(WM_DEVICE_IDENTIFIED);
                    check(source == 7 ? " (family 0, low level)" : " (plus, coaxial)");
                    g_modelFamily = 1;
                }
            }
        }
    }
    QFile file(TestOutputPath(QStringLiteral("texts_fit.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::fromStdString(all.str()));
    EXPECT_TRUE(all.str().empty()) << all.str();
}
