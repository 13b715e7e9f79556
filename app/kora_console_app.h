#pragma once
// CKora_ConsoleApp: the application's start-up. Chooses the language, runs the main dialog modally
// and returns when it has closed; the worker threads end with the dialog.

class CKora_ConsoleDlg;

class CKora_ConsoleApp {
  public:
    // The whole run of the application; returns false (no message pump of its own follows).
    bool InitInstance();
    int ExitInstance() { return 0; }

    // Sets g_langId and g_languageIndex.
    static void SelectLanguage();

    // Runs the main dialog until it has closed. A polite end by signal (SIGTERM, SIGHUP, SIGINT)
    // closes it as its close box does, also under a modal dialog, once a firmware upgrade or scene
    // import that runs has ended; before the dialog runs (the model chooser at start-up) the signal
    // ends the process. Repeats are absorbed while the close runs; one after its limit ends it at once.
    static void RunMainDialog(CKora_ConsoleDlg& dlg);
};
