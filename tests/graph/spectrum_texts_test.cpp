// The response view's texts keep clear of each other at every density bin and in every language:
// the hot band's values, the band numbers, the crossover letters and frequency, the gain labels.
#include <QStringList>

#include "framework/dpi.h"
#include "framework/string_table.h"
#include "resources/layout/spectrum_layout.h"
#include "tests/graph/spectrum_fixture.h"

namespace {

struct Situation {
    const char* name;
    int hotBand = -1;   // highlighted band, -1 none
    int raw = 150;      // its raw gain (150 flat, 90 +6 dB, 210 -6 dB)
    int hotFilter = -1; // 0 "H", 1 "L"
    int highPass = 20;
    int lowPass = 20000;
};

const Situation kSituations[] = {
    {"nothing highlighted"},
    {"band 1 flat", 0},
    {"band 16 flat", 15},
    {"band 31 flat", 30},
    {"band 1 boost", 0, 90},
    {"band 16 boost", 15, 90},
    {"band 31 boost", 30, 90},
    {"band 1 cut", 0, 210},
    {"band 16 cut", 15, 210},
    {"band 31 cut", 30, 210},
    {"band 16 slight boost", 15, 140},
    {"band 16 slight cut", 15, 160},
    {"band 9 +15 dB", 8, 0},
    {"band 9 -15 dB", 8, 300},
    {"H at 150 Hz", -1, 150, 0, 150},
    {"H at 20 Hz", -1, 150, 0, 20},
    {"L at 20 kHz", -1, 150, 1, 20, 20000},
    {"L at 150 Hz", -1, 150, 1, 20, 150},
    {"H and L at 1 kHz, H hot", -1, 150, 0, 1000, 1000},
};

const WORD kLanguages[] = {kLangEn, kLangDe, kLangFr, kLangIt, kLangZh};

bool Anchored(const CSpectrum::TextBox& box) {
    bool number = false;
    box.text.toInt(&number);
    return number || box.text == QLatin1String("H") || box.text == QLatin1String("L");
}

} // namespace

TEST_F(SpectrumTest, TextsNeverCoverEachOther) {
    for (int dpi : kDpiBinNominal) {
        g_dpiX = dpi;
        const SpectrumPlace place = SpectrumPlaceFor(0, DpiBin());
        int letterHeight = 0; // the marker letters' line in the first language
        for (WORD lang : kLanguages) {
            g_langId = lang;
            for (const Situation& s : kSituations) {
                SCOPED_TRACE(testing::Message() << dpi << " dpi, language " << lang << ", " << s.name);
                CSpectrum view;
                ViewSetup setup;
                if (s.hotBand >= 0)
                    setup.raw[0][s.hotBand] = s.raw;
                setup.lowCut[0] = s.highPass;
                setup.highCut[0] = s.lowPass;
                Fill(view, setup, 0, place.width, place.height);
                if (s.hotBand >= 0)
                    view.SelectBand(s.hotBand);
                if (s.hotFilter >= 0)
                    view.SelectMarker(s.hotFilter);
                const std::vector<CSpectrum::TextBox> boxes = view.TextBoxes();
                // The value and marker texts are Latin: one face and size in every language.
                for (const CSpectrum::TextBox& b : boxes) {
                    if (b.text != QLatin1String("H"))
                        continue;
                    if (letterHeight == 0)
                        letterHeight = b.rect.height();
                    EXPECT_EQ(b.rect.height(), letterHeight);
                }
                const QRect inside(0, 0, place.width, place.height);
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    EXPECT_TRUE(inside.contains(boxes[i].rect))
                        << boxes[i].text.toStdString() << " leaves the view";
                    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                        // Band numbers and marker letters stand on the points the mouse grabs: two such
                        // points may meet (a band on a crossover marker); what is placed never may.
                        if (Anchored(boxes[i]) && Anchored(boxes[j]))
                            continue;
                        // At least one free pixel between two texts.
                        const QRect a = boxes[i].rect.adjusted(0, 0, 1, 1);
                        EXPECT_FALSE(a.intersects(boxes[j].rect))
                            << '"' << boxes[i].text.toStdString() << "\" and \""
                            << boxes[j].text.toStdString() << '"';
                    }
                }
            }
        }
    }
}

TEST_F(SpectrumTest, ValuesFollowThePeakSide) {
    // Above a cut, below a boost or a flat band, and within the plot's width at the right edge.
    g_dpiX = 96;
    const SpectrumPlace place = SpectrumPlaceFor(0, 0);
    for (int raw : {150, 90, 210}) {
        CSpectrum view;
        ViewSetup setup;
        setup.raw[0][30] = raw;
        Fill(view, setup, 0, place.width, place.height);
        view.SelectBand(30);
        const std::vector<CSpectrum::TextBox> boxes = view.TextBoxes();
        const auto tip = std::find_if(boxes.begin(), boxes.end(), [](const CSpectrum::TextBox& b) {
            return b.text.startsWith("F:20000 Q:");
        });
        ASSERT_NE(tip, boxes.end()) << raw;
        const CPoint peak = view.Bezier().BandPoints(30)[3];
        if (raw > 150)
            EXPECT_LT(tip->rect.bottom(), peak.y) << raw;
        else
            EXPECT_GT(tip->rect.top(), peak.y) << raw;
        EXPECT_LE(tip->rect.right(), view.Layout().plot.right) << raw;
    }
}
