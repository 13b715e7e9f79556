// The real main dialog against the simulated device over loopback TCP: read-all under the progress
// dialog, upload of edits, and the device that waits for firmware when it is found.

#include "dialogs/load_percent.h"
#include "framework/message_ids.h"
#include "framework/testing/message_box_expect.h"
#include "framework/testing/qt_test_app.h"
#include "link/frame_codec.h"
#include "link/sync/link_transfers.h"
#include "mainwindow/kora_consoledlg.h"
#include "sim/simulated_device.h"
#include "sync_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CConsoleWithoutChooser : public CKora_ConsoleDlg {
  public:
    using CKora_ConsoleDlg::CKora_ConsoleDlg;

  protected:
    void RunModelChooser() override {}
};

LinkSetup Loopback(std::uint16_t port) {
    LinkSetup setup;
    setup.config.useUsb = false;
    setup.config.host = "127.0.0.1";
    setup.config.port = port;
    return setup;
}

class ConsoleSync : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApp();
        ResetAllState();
        g_linkTransfers.Firmware().Release();
    }
    void TearDown() override {
        AfxSetMainWnd(nullptr);
        QApplication::processEvents();
        ResetAllState();
    }
};

TEST_F(ConsoleSync, ReadAllUnderTheProgressDialogThenEditsReachTheDevice) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CConsoleWithoutChooser dlg(nullptr, Loopback(sim.Port()));
    AfxSetMainWnd(&dlg);
    bool sawProgressDialog = false;
    QTimer watch; // runs inside the nested modal loop too
    QObject::connect(&watch, &QTimer::timeout, [&] {
        sawProgressDialog =
            sawProgressDialog || dynamic_cast<CLoadPercent*>(QApplication::activeModalWidget());
    });
    watch.start(5);
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(ProcessEventsUntil([&] { return g_imageCEnabled.load() == 1 && g_progress.load() == 1000; }));
    EXPECT_TRUE(sawProgressDialog);
    const auto deviceA = sim.Device().Image(SimImage::A);
    EXPECT_EQ(std::memcmp(g_imageA, deviceA.data(), deviceA.size()), 0);

    g_chGain[3] = 42;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const auto a = sim.Device().Image(SimImage::A);
        SerializeImageA();
        return std::memcmp(g_imageA, a.data(), a.size()) == 0;
    }));
    dlg.SendMessage(WM_CLOSE);
    EXPECT_EQ(dlg.Link(), nullptr);
}

TEST_F(ConsoleSync, ADeviceWaitingForFirmwareGetsTheImageTheUserChooses) {
    const QString dir = QDir::temp().filePath("kora_sync_fw");
    QDir().mkpath(dir);
    const QString path = dir + "/system_Norra.img";
    std::vector<std::uint8_t> image(1500);
    for (std::size_t i = 0; i + 1 < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 3);
    image.back() = sum8(image.data(), image.size() - 1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    }

    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416, .startInUpgradeMode = true});
    ASSERT_TRUE(sim.StartTcp());
    MessageBoxExpectations boxes;
    boxes.Expect("Please import the upgrade file.", IDOK);
    boxes.ExpectFile(path);
    CConsoleWithoutChooser dlg(nullptr, Loopback(sim.Port()));
    AfxSetMainWnd(&dlg);
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return sim.Device().UpgradesCompleted() == 1 && g_upgradeMode == 0; }));
    EXPECT_EQ(sim.Device().FirmwareImage(), image);
    EXPECT_FALSE(g_linkTransfers.Firmware().HasImage());
    dlg.SendMessage(WM_CLOSE);
    QDir(dir).removeRecursively();
}

} // namespace
