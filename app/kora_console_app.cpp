#include "app/kora_console_app.h"

#include <chrono>
#include <cstdint>

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

#include "dialogs/save_channel_name.h"
#include "framework/end_signals.h"
#include "framework/language_file.h"
#include "framework/message_ids.h"
#include "framework/string_table.h"
#include "link/sync/close_drain.h"
#include "link/sync/link_transfers.h"
#include "mainwindow/kora_consoledlg.h"
#include "mainwindow/ui_state.h"

void CKora_ConsoleApp::SelectLanguage() {
    const LanguageChoice choice = ChooseLanguage(LanguageFilePath(), QLocale::system().language());
    g_langId = choice.langId;
    g_languageIndex = choice.languageIndex;
}

bool CKora_ConsoleApp::InitInstance() {
    SelectLanguage();
    SetChannelNamePrompt(&AskChannelName);
    {
        CKora_ConsoleDlg dlg;
        AfxSetMainWnd(&dlg);
        dlg.ShowModelChooserFirst(); // the first picture, while the window builds its controls
        RunMainDialog(dlg);
        AfxSetMainWnd(nullptr);
    } // the dialog's threads are joined here, before the process ends
    return false;
}

namespace {
// What the window's close may take after an end request: its drain, then stopping the link's threads.
// Repeats of the request are absorbed that long after it, after the close starts, and after each step
// of a transfer the close waits for; a repeat later than that ends the process at once.
constexpr std::chrono::milliseconds kCloseLimit = kCloseDrainLimit + std::chrono::milliseconds(1000);
constexpr int kTransferWatchMs = 50;
} // namespace

void CKora_ConsoleApp::RunMainDialog(CKora_ConsoleDlg& dlg) {
    bool signalled = false;
    QTimer transferWatch;
    std::int64_t transferProgress = -1;
    // Every modal loop is left (a box or dialog as though cancelled, its focused edit committed) and so
    // is any that the code below it opens next: the window's close then runs from the bottom of the
    // stack, where no handler and no worker's closure is waiting for it.
    auto leaveLoops = [&] {
        signalled = true;
        QCoreApplication::exit();
    };
    CEndSignals ends(
        [&](int signo) {
            // No identity query goes out after the end began.
            dlg.BeginEnd();
            // Nothing starts any more that the end would wait for (the device asks for firmware again
            // after a lost link).
            g_linkTransfers.RefuseNewTransfers();
            // An upgrade or scene import that the user cannot break off runs to its end first, also one
            // of a device found waiting for firmware at start-up, before the window runs.
            if (g_linkTransfers.UnbreakableTransferRunning())
                transferWatch.start(kTransferWatchMs);
            else if (!dlg.IsInModalLoop() && !g_linkTransfers.Firmware().HasImage())
                EndByDefaultAction(signo); // the start-up chooser, no upgrade under way: nothing to wait for
            else
                leaveLoops();
        },
        kCloseLimit);
    QObject::connect(&transferWatch, &QTimer::timeout, [&] {
        if (!g_linkTransfers.UnbreakableTransferRunning()) {
            transferWatch.stop();
            ends.AbsorbRepeats();
            leaveLoops();
            return;
        }
        if (const std::int64_t now = g_linkTransfers.UnbreakableTransferProgress(); now != transferProgress) {
            transferProgress = now;
            ends.AbsorbRepeats();
        }
    });
    dlg.DoModal();
    if (signalled && !dlg.IsEnded()) {
        ends.AbsorbRepeats();
        dlg.SendMessage(WM_CLOSE);
    }
}
