#include "app/kora_console_app.h"

#include <QLocale>

#include "dialogs/save_channel_name.h"
#include "framework/language_file.h"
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
        dlg.DoModal();
        AfxSetMainWnd(nullptr);
    } // the dialog's threads are joined here, before the process ends
    return false;
}
