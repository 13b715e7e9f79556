#include "app/kora_console_app.h"

#include <QCoreApplication>
#include <QLocale>

#include "dialogs/save_channel_name.h"
#include "framework/end_signals.h"
#include "framework/language_file.h"
#include "framework/message_ids.h"
#include "framework/string_table.h"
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

void CKora_ConsoleApp::RunMainDialog(CKora_ConsoleDlg& dlg) {
    bool signalled = false;
    CEndSignals ends([&](int signo) {
        if (!dlg.IsInModalLoop())
            EndByDefaultAction(signo); // the start-up chooser: nothing of the user's to send yet
        // Every modal loop is left (a box or dialog as though cancelled) and so is any that the code
        // below it opens next: the window's close then runs from the bottom of the stack, where no
        // handler and no worker's closure is waiting for it.
        signalled = true;
        QCoreApplication::exit();
    });
    dlg.DoModal();
    if (signalled && !dlg.IsEnded())
        dlg.SendMessage(WM_CLOSE);
}
