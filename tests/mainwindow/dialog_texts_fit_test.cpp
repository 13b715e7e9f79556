// Every text of every dialog the console opens (and of those only tests open) against its box, in each
// language at each density bin: what each control really paints is recorded (line advance and glyph
// ink), so owner-drawn buttons, labels, edits and each entry of a combo box are measured as drawn. A
// text must lie inside its control (buttons keep a margin to their edges, combo entries stay clear of
// the drop arrow) and clear of the other controls and texts. Each dialog is also rendered to a PNG
// under KORA_TEST_OUTPUT, and at 144 dpi it must fit a 1920 x 1080 screen.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>

#include <gtest/gtest.h>

#include "controls/my_combo_box.h"
#include "dialogs/dialog_check_firmware.h"
#include "dialogs/dialog_delay_cale.h"
#include "dialogs/dialog_delay_group.h"
#include "dialogs/dialog_filter_setup.h"
#include "dialogs/dialog_reset_eq.h"
#include "dialogs/dialog_setup.h"
#include "dialogs/dialog_sub_setup.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/load_percent.h"
#include "dialogs/preset_manager.h"
#include "dialogs/preset_slot_dialogs.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/secondary_dialog.h"
#include "framework/button.h"
#include "framework/dpi.h"
#include "framework/edit.h"
#include "framework/static_ctrl.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "mainwindow/about_dlg.h"
#include "mainwindow/dialog_logo.h"
#include "mixer/dialog_ch_input_vol.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/model_reset.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/test_output.h"

namespace {

constexpr int kArrowWidth = 22; // the owner-drawn combo's drop button

// A paint device that keeps, for every text drawn on it, the box its line and glyphs cover.
class TextRecorder : public QPaintDevice {
  public:
    explicit TextRecorder(QSize size) : m_size(size) {}
    ~TextRecorder() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<std::pair<QString, QRectF>>& Texts() const { return m_engine.texts; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

  private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& s) override {
            if (s.state() & QPaintEngine::DirtyTransform)
                transform = s.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {} // the base warns on each call
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QString text = item.text().trimmed();
            if (text.isEmpty())
                return;
            // Across, the advance of the text without its blanks (which only place it); down, the ink.
            const QFontMetricsF fm(item.font());
            const qreal lead = fm.horizontalAdvance(item.text().left(item.text().indexOf(text)));
            const QRectF ink = fm.tightBoundingRect(text).translated(p);
            const QRectF box(p.x() + lead, ink.top(), fm.horizontalAdvance(text), ink.height());
            texts.emplace_back(text, transform.mapRect(box));
        }
        Type type() const override { return QPaintEngine::User; }
        QTransform transform;
        std::vector<std::pair<QString, QRectF>> texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// What a control paints: its texts, in the control's coordinates. A label's lines are placed as its
// paint places them, measured as the main window's labels are (advances and ink, whole pixels).
std::vector<std::pair<QString, QRectF>> PaintedTexts(QWidget* w) {
    if (auto* label = dynamic_cast<CStatic*>(CWnd::FromWidget(w))) {
        const QString text = label->GetWindowText();
        if (text.trimmed().isEmpty() || (label->GetStyle() & SS_BITMAP))
            return {};
        return {
            {text, CStatic::TextExtent(CStatic::PlaceText(w->font(), w->size(), label->GetStyle(), text))}};
    }
    TextRecorder rec(w->size());
    w->render(&rec, QPoint(), QRegion(), QWidget::DrawChildren);
    return rec.Texts();
}

// Inside `box` less `margin` on the left and right; drawn positions are fractional, half a pixel is
// allowed.
bool Inside(const QRectF& text, QRect box, int margin) {
    return QRectF(box).adjusted(margin - 0.5, -0.5, 0.5 - margin, 0.5).contains(text);
}

bool IsControl(QWidget* w, QWidget* dlg) {
    CWnd* wnd = CWnd::FromWidget(w);
    return wnd && w->parentWidget() == dlg && w->isVisibleTo(dlg) && !w->size().isEmpty();
}

// A button keeps its text clear of the edges of its face, as the main window's text buttons do.
int Margin(QWidget* w) {
    return dynamic_cast<CButton*>(CWnd::FromWidget(w)) ? FrameButtonTextMargin() : 0;
}

std::vector<QString> CheckDialog(CDialogEx& dlg) {
    std::vector<QString> faults;
    struct Placed {
        QWidget* owner;
        QString text;
        QRect box; // in the dialog
    };
    std::vector<Placed> placed;
    const QRect client = dlg.rect();
    auto describe = [](QWidget* w) {
        CWnd* wnd = CWnd::FromWidget(w);
        return QStringLiteral("control %1").arg(wnd ? wnd->GetDlgCtrlID() : 0);
    };
    for (QWidget* w : dlg.findChildren<QWidget*>()) {
        if (!IsControl(w, &dlg))
            continue;
        const QRect inside(QPoint(0, 0), w->size());
        std::vector<std::pair<QString, QRectF>> texts;
        if (auto* combo = dynamic_cast<CMyComboBox*>(CWnd::FromWidget(w))) {
            // Every entry as the closed box shows it, clear of the arrow.
            const int kept = combo->GetCurSel();
            for (int i = 0; i < combo->GetCount(); ++i) {
                combo->SetCurSel(i);
                for (auto& t : PaintedTexts(w)) {
                    if (!Inside(t.second, inside.adjusted(0, 0, -kArrowWidth, 0), 0))
                        faults.push_back(QStringLiteral("%1 \"%2\" needs %3..%4 of %5 (arrow %6)")
                                             .arg(describe(w), t.first)
                                             .arg(t.second.left(), 0, 'f', 1)
                                             .arg(t.second.right(), 0, 'f', 1)
                                             .arg(w->width())
                                             .arg(kArrowWidth));
                    texts.push_back(t);
                }
            }
            combo->SetCurSel(kept);
        } else {
            texts = PaintedTexts(w);
            for (auto& t : texts) {
                const int m = Margin(w);
                if (!Inside(t.second, inside, m))
                    faults.push_back(QStringLiteral("%1 \"%2\" covers %3,%4 %5x%6 in %7x%8 (margin %9)")
                                         .arg(describe(w), t.first)
                                         .arg(t.second.x(), 0, 'f', 1)
                                         .arg(t.second.y(), 0, 'f', 1)
                                         .arg(t.second.width(), 0, 'f', 1)
                                         .arg(t.second.height(), 0, 'f', 1)
                                         .arg(w->width())
                                         .arg(w->height())
                                         .arg(m));
            }
        }
        for (auto& t : texts) {
            // Whole pixels the text covers, as far as its control shows it.
            const QRect box =
                t.second.adjusted(0.5, 0.5, -0.5, -0.5).toAlignedRect().translated(w->pos()) & w->geometry();
            if (!client.contains(box))
                faults.push_back(
                    QStringLiteral("%1 \"%2\" lies outside the window").arg(describe(w), t.first));
            placed.push_back({w, t.first, box});
        }
    }
    // Clear of the other controls that paint a face (buttons, edits, combos, sliders) and of other texts.
    for (const Placed& a : placed) {
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            if (w == a.owner || !IsControl(w, &dlg) || dynamic_cast<CStatic*>(CWnd::FromWidget(w)))
                continue;
            if (w->geometry().intersects(a.box))
                faults.push_back(
                    QStringLiteral("%1 \"%2\" runs into %3").arg(describe(a.owner), a.text, describe(w)));
        }
        for (const Placed& b : placed)
            if (&a < &b && a.owner != b.owner && a.box.intersects(b.box))
                faults.push_back(QStringLiteral("%1 \"%2\" overlaps %3 \"%4\"")
                                     .arg(describe(a.owner), a.text, describe(b.owner), b.text));
    }
    return faults;
}

std::string g_names[kChannelCount];

struct DialogCase {
    const char* name;
    std::function<void()> prepare; // the store's state for this variant
    std::function<std::unique_ptr<CDialogEx>()> make;
};

std::vector<DialogCase> Dialogs() {
    static const std::uint16_t groups[kDelayGroupCount] = {0x0003, 0x0030};
    static const char name[kNameBytes] = "Sub";
    auto cls = [](int c, int source = 1) {
        return [c, source] {
            g_modelClass = c;
            g_inputSource = source;
        };
    };
    auto unit = [](int u) { return [u] { g_delayUnit = u; }; };
    std::vector<DialogCase> cases = {
        {"chooser", [] {}, [] { return std::make_unique<CDialogLogo>(); }},
        {"about", [] {}, [] { return std::make_unique<CAboutDlg>(); }},
        {"progress", [] {}, [] { return std::make_unique<CLoadPercent>(); }},
        {"delay_group_16", cls(4), [] { return std::make_unique<DialogDelayGroup>(g_names, 1, groups); }},
        {"delay_group_6", cls(0), [] { return std::make_unique<DialogDelayGroup>(g_names, 1, groups); }},
        {"options", [] {}, [] { return std::make_unique<CDialogSetup>(12, 0, 0x1F102, 2); }},
        {"options_old_firmware", [] { g_firmwareDate = 190101; },
         [] { return std::make_unique<CDialogSetup>(0, 0, 0, 0); }},
        {"input_source", [] {}, [] { return std::make_unique<CInputAudioSource>(2); }},
        {"channel_name", [] {}, [] { return std::make_unique<CSaveChannelName>(5, name); }},
        {"firmware_prompt", [] {},
         [] { return std::make_unique<CDialogCheckFirmware>(QStringLiteral("DSP-210416")); }},
        {"filter_setup", [] {}, [] { return std::make_unique<CDialogFilterSetup>(); }},
        {"reset_eq", [] {}, [] { return std::make_unique<DialogResetEQ>(); }},
        {"sub_setup", [] {}, [] { return std::make_unique<DialogSubSetup>(g_names, 0x0021); }},
        {"preset_manager", [] {}, [] { return std::make_unique<CDialogFile>(); }},
        {"preset_save", [] {}, [] { return std::make_unique<CSaveModeToDsp>(1, g_presetName); }},
        {"preset_load", [] {}, [] { return std::make_unique<CImportModeDsp>(1, g_presetName); }},
        {"preset_delete", [] {}, [] { return std::make_unique<CDialogDelectModeDsp>(); }},
    };
    for (int u = 0; u < 3; ++u)
        cases.push_back({u == 0   ? "delay_calc_ms"
                         : u == 1 ? "delay_calc_cm"
                                  : "delay_calc_in",
                         unit(u), [] { return std::make_unique<CDialogDelayCale>(g_names); }});
    static const char* kMixerNames[] = {"mixer_class0", "mixer_class1", "mixer_class2", "mixer_class3",
                                        "mixer_class4"};
    for (int c = 0; c < 5; ++c)
        cases.push_back(
            {kMixerNames[c], cls(c), [] { return std::make_unique<CDialogChInputVol>(g_names); }});
    cases.push_back(
        {"mixer_class2_low_level", cls(2, 7), [] { return std::make_unique<CDialogChInputVol>(g_names); }});
    return cases;
}

const char* LangTag(WORD lang) {
    switch (lang) {
    case kLangZh:
        return "zh";
    case kLangDe:
        return "de";
    case kLangFr:
        return "fr";
    case kLangIt:
        return "it";
    default:
        return "en";
    }
}

class DialogTextsFit : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

} // namespace

// Every fault fails the test; the list is also written to dialog_texts_fit.txt under KORA_TEST_OUTPUT.
TEST_F(DialogTextsFit, EveryTextOfEveryDialogFitsInEachLanguageAndBin) {
    std::ostringstream all;
    for (const DialogCase& d : Dialogs()) {
        for (WORD lang : {kLangZh, kLangEn, kLangDe, kLangFr, kLangIt}) {
            for (int dpi : kDpiBinNominal) {
                ResetProcessState();
                g_langId = lang;
                g_dpiX = dpi;
                g_titleBarHeight = kTitleBarHeights[DpiBin()];
                g_modelClass = 4;
                g_firmwareDate = 210416;
                g_deviceIdentified = 1;
                for (int c = 0; c < kChannelCount; ++c)
                    g_names[c] = DefaultChannelName(c);
                std::memcpy(g_presetName[1], "Stage", 5);
                d.prepare();
                auto dlg = d.make();
                ASSERT_TRUE(dlg->Create()) << d.name;
                const QString where = QStringLiteral("%1 %2 %3dpi").arg(d.name, LangTag(lang)).arg(dpi);
                for (const QString& fault : CheckDialog(*dlg))
                    all << (where + ": " + fault).toStdString() << "\n";
                // A 1920 x 1080 screen at 144 dpi holds it; the mixer's sizes are given and wider.
                if (dpi == 144 && (dlg->width() > 1920 || dlg->height() > 1080) &&
                    !QString(d.name).startsWith("mixer"))
                    all << (where + QStringLiteral(": %1x%2 is larger than the screen")
                                        .arg(dlg->width())
                                        .arg(dlg->height()))
                               .toStdString()
                        << "\n";
                const bool picture =
                    !QString(d.name).startsWith("mixer") ||
                    (lang == kLangZh || lang == kLangEn || d.name == std::string("mixer_class4"));
                if (picture)
                    dlg->grab().toImage().save(TestOutputPath(
                        QStringLiteral("fit_%1_%2_%3dpi.png").arg(d.name, LangTag(lang)).arg(dpi)));
                dlg->EndDialog(IDCANCEL);
            }
        }
    }
    QFile file(TestOutputPath(QStringLiteral("dialog_texts_fit.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::fromStdString(all.str()));
    EXPECT_TRUE(all.str().empty()) << all.str();
}
