#pragma once
// CSaveChannelName: shows the stored name of one output channel and takes a new one of at most six
// characters; the caller stores and sends it after IDOK.

#include <QString>

#include "dialogs/secondary_dialog.h"

class CSaveChannelName : public CSecondaryDialog {
  public:
    static constexpr int kMaxNameChars = 6;

    // nameBytes: the channel's 20 bytes in the ANSI code page (not necessarily terminated).
    CSaveChannelName(int channel, const char* nameBytes, CWnd* parent = nullptr);

    void GetNewName(QString& name) const { name = m_newName; }
    const QString& CurrentName() const { return m_curName; }

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    bool OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) override;

  private:
    int m_channel;
    QString m_curName;
    QString m_newName;
    CFont m_fontText;
};

// Runs the dialog for channel (current: its 20 ANSI bytes); true with the typed name after OK. The
// main window's rename asks through this (SetChannelNamePrompt).
bool AskChannelName(int channel, const char* currentName, QString& name);
