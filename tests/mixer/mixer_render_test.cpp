// Pictures of the mixer for people to look at: every model class at every density bin in English, and
// the Chinese interface at 96 and 192 dpi, written as PNG files under KORA_TEST_OUTPUT.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>

#include "framework/dpi.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "mixer/dialog_ch_input_vol.h"
#include "mixer/mixer_grid.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "tests/support/kora_test.h"
#include "tests/support/test_output.h"

namespace {

class MixerRender : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
    // Renders one opening and checks that the band of the source's rows lies where the table says.
    void Render(WORD lang, int cls, int dpi, int source) {
        g_langId = lang;
        g_dpiX = dpi;
        g_modelClass = cls;
        g_inputSource = source;
        ResetAll();
        for (int c = 0; c < kChannelCount; ++c)
            for (int k = 0; k < kMixColumnCount; ++k)
                g_mixGain[c][k] = (c * 7 + k * 3) % 61;
        CDialogChInputVol dlg(g_channelName);
        ASSERT_TRUE(dlg.Create());
        const QImage image = dlg.grab().toImage();
        const MixBand band = MixActiveBand(DpiBin(), cls, source);
        EXPECT_EQ(image.pixelColor(3, band.top + band.height / 2), QColor(26, 24, 24))
            << "class " << cls << " at " << dpi;
        // Every shown cell's text fits its edit, so no minus sign scrolls out of sight.
        for (int c = 0; c < kChannelCount; ++c)
            for (int k = 0; k < kMixColumnCount; ++k) {
                CEditGain& e = dlg.CellEdit(c, k);
                if (!e.isVisibleTo(&dlg))
                    continue;
                ASSERT_LE(e.fontMetrics().horizontalAdvance(QStringLiteral("-60dB")), e.width() - 4)
                    << "class " << cls << " at " << dpi;
            }
        const char* tag = lang == kLangZh ? "zh" : "en";
        EXPECT_TRUE(image.save(
            TestOutputPath(QStringLiteral("mixer_class%1_%2dpi_%3.png").arg(cls).arg(dpi).arg(tag))));
    }
};

TEST_F(MixerRender, EveryClassAndBinInEnglish) {
    for (int cls = 0; cls < 5; ++cls)
        for (int dpi : kDpiBinNominal)
            Render(kLangEn, cls, dpi, 1);
}

TEST_F(MixerRender, ChineseAt96And192) {
    for (int cls : {1, 2, 4})
        for (int dpi : {96, 192})
            Render(kLangZh, cls, dpi, cls == 2 ? 7 : 3);
}

} // namespace
