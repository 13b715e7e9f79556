// Pictures for people to look at: the chooser at each density bin and the main window at 96 dpi and
// for every model class and bin, written as PNG files under KORA_TEST_OUTPUT.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/link_state.h"
#include "link/sync/sync_state.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "framework/string_table.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/queued_commands.h"
#include "tests/support/test_console_dlg.h"
#include "mainwindow/dialog_logo.h"
#include "resources/layout/main_layout.h"
#include "tests/support/test_output.h"

class Render : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

TEST_F(Render, ChooserAtEachBin) {
    for (int dpi : kDpiBinNominal) {
        ResetProcessState();
        g_dpiX = dpi;
        g_modelClass = 2;
        CDialogLogo dlg;
        ASSERT_TRUE(dlg.Create());
        const QImage image = dlg.grab().toImage();
        EXPECT_EQ(image.size(), dlg.size());
        // The selected model's dot carries the accent colour somewhere in its rectangle.
        const QRect dot = dlg.GetDlgItem(1398)->Widget()->geometry();
        bool accent = false;
        for (int y = dot.top(); y <= dot.bottom(); ++y)
            for (int x = dot.left(); x <= dot.right(); ++x)
                accent = accent || image.pixelColor(x, y) == QColor(241, 130, 0);
        EXPECT_TRUE(accent) << dpi;
        EXPECT_TRUE(image.save(TestOutputPath(QStringLiteral("chooser_%1dpi.png").arg(dpi))));
    }
}

TEST_F(Render, MainWindowAt96Dpi) {
    CTestConsoleDlg dlg(NoThreads());
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.size(), QSize(1328, 725));
    const QImage image = dlg.grab().toImage();
    EXPECT_EQ(image.pixelColor(600, 720), QColor(40, 44, 51)) << "the skin's background colour";
    // The frameless window's own buttons are painted, so the user can find them.
    for (UINT id : {1267u, 1268u, 1466u}) {
        const QRect r = dlg.GetDlgItem(id)->Widget()->geometry();
        int drawn = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                drawn += image.pixelColor(x, y) != QColor(40, 44, 51);
        EXPECT_GT(drawn, 0) << "button " << id;
    }
    EXPECT_TRUE(image.save(TestOutputPath(QStringLiteral("main_window_96dpi.png"))));
}

// Every model class at every bin's own density. The background drawn for the class and bin carries the
// eraser's colour exactly where the selection marker of each channel lies, so a marker moved to another
// channel leaves no trace; the current channel's line is drawn in the marker's colour.
TEST_F(Render, MainWindowPerModelAndBin) {
    const QColor marker(198, 198, 198), eraser(64, 61, 61);
    for (int dpi : kDpiBinNominal) {
        g_dpiX = dpi;
        g_modelClass = 0;
        CTestConsoleDlg dlg(NoThreads());
        ASSERT_TRUE(dlg.Create());
        for (int cls = 0; cls < 5; ++cls) {
            SCOPED_TRACE("class " + std::to_string(cls) + " dpi " + std::to_string(dpi));
            g_modelClass = cls;
            g_modelChosen = 1;
            dlg.SendMessage(WM_DEVICE_IDENTIFIED);
            const QImage image = dlg.grab().toImage();
            ASSERT_EQ(image.size(), dlg.size());
            const int n = ChannelCountForModel(cls);
            for (int k = 0; k < n; ++k) {
                const CRect line = *ChannelMarkerRect(cls, dpi, k);
                for (int x : {line.left, line.left + line.Width() / 2, line.right - 1})
                    EXPECT_EQ(image.pixelColor(x, line.top), k == g_curChannel ? marker : eraser)
                        << "channel " << k << " x " << x;
            }
            EXPECT_TRUE(image.save(
                TestOutputPath(QStringLiteral("main_window_class%1_%2dpi.png").arg(cls).arg(dpi))));
        }
    }
}
