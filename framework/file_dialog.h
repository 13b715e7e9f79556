#pragma once
// File open/save dialogs with Windows' shape: default extension, default name, filter in
// Windows' form ("Text (*.txt)|*.txt|All (*.*)|*.*||"), title, overwrite confirmation.
//
//   CFileDialog dlg(false, "txt", "setup.txt", OFN_OVERWRITEPROMPT, "Text (*.txt)|*.txt||");
//   dlg.SetTitle(LoadString(280));
//   if (dlg.DoModal() == IDOK) Save(dlg.GetPathName());
//
// Test seam: SetFileDialogHandler answers every dialog with a path (or no value for Cancel); see
// framework/testing/message_box_expect.h. On the offscreen platform a dialog without a handler aborts.

#include <functional>
#include <optional>

#include <QString>

#include "framework/win_types.h"

class CWnd;

constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

struct FileDialogRequest {
    bool open = true;
    QString defaultExt; // without the dot
    QString fileName;   // initial name
    QString filter;     // Windows' form
    QString title;
    DWORD flags = 0;
};

using FileDialogHandler = std::function<std::optional<QString>(const FileDialogRequest&)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// "Text (*.txt)|*.txt||" -> "Text (*.txt);;" in Qt's form.
QString ConvertFileFilter(const QString& systemFilter);

class CFileDialog {
  public:
    CFileDialog(bool open, const QString& defaultExt = QString(), const QString& fileName = QString(),
                DWORD flags = 0, const QString& filter = QString(), CWnd* parent = nullptr);

    void SetTitle(const QString& title) { m_request.title = title; }
    int DoModal(); // IDOK or IDCANCEL
    QString GetPathName() const { return m_path; }
    QString GetFileName() const;  // name with extension
    QString GetFileTitle() const; // name without extension
    QString GetFileExt() const;   // without the dot
    const FileDialogRequest& Request() const { return m_request; }

  private:
    FileDialogRequest m_request;
    CWnd* m_parent;
    QString m_path;
};
