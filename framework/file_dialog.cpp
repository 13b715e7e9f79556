/*
 * Gets a file path either from a handler installed with SetFileDialogHandler or from a
 * QFileDialog. The constructor only records the request. DoModal picks the source, treats an empty
 * path as Cancel and appends the default extension. The getters then split the kept path.
 */
#include "framework/file_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

#include "framework/wnd.h"

namespace {
// Guards g_handler. DoModal copies the handler under the lock and calls the copy after releasing
// it, so a handler may itself call SetFileDialogHandler.
std::mutex g_handlerMutex;
FileDialogHandler g_handler;
} // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    std::lock_guard lock(g_handlerMutex);
    FileDialogHandler prev = std::move(g_handler);
    g_handler = std::move(handler);
    return prev;
}

QString ConvertFileFilter(const QString& systemFilter) {
    // Pairs of "description|patterns"; Windows separates patterns with ';', Qt with ' '.
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    QStringList filters;
    // "Text (*.txt)|*.txt||" splits into "Text (*.txt)", "*.txt", "", "". The first pair is kept,
    // and the empty description at index 2 ends the loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        QString description = parts[i];
        // "All|*.a;*.b" becomes "All (*.a *.b)".
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + patterns + QLatin1Char(')');
        filters << description;
    }
    return filters.join(QStringLiteral(";;"));
}

CFileDialog::CFileDialog(bool open, const QString& defaultExt, const QString& fileName, DWORD flags,
                         const QString& filter, CWnd* parent)
    : m_parent(parent) {
    m_request.open = open;
    // ".txt" and "txt" both become "txt".
    m_request.defaultExt = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    m_request.fileName = fileName;
    m_request.flags = flags;
    m_request.filter = filter;
}

int CFileDialog::DoModal() {
    FileDialogHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    std::optional<QString> path;
    if (handler) {
        path = handler(m_request);
    } else {
        // With no handler here, the process aborts instead of waiting on a modal dialog.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            std::fprintf(stderr, "file dialog with no test handler on the offscreen platform: \"%s\"\n",
                         m_request.title.toUtf8().constData());
            std::abort();
        }
        QWidget* parent =
            m_parent ? m_parent->Widget() : (AfxGetMainWnd() ? AfxGetMainWnd()->Widget() : nullptr);
        QFileDialog dlg(parent, m_request.title, QString(), ConvertFileFilter(m_request.filter));
        dlg.setAcceptMode(m_request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dlg.setFileMode(m_request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dlg.setDefaultSuffix(m_request.defaultExt);
        // Overwrite confirmation appears only with OFN_OVERWRITEPROMPT.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !(m_request.flags & OFN_OVERWRITEPROMPT));
        if (!m_request.fileName.isEmpty())
            dlg.selectFile(m_request.fileName);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            path = dlg.selectedFiles().front();
    }
    // An empty path from a handler counts as Cancel, as no value does.
    if (!path || path->isEmpty())
        return IDCANCEL;
    m_path = *path;
    // "setup" becomes "setup.txt", while "setup.cfg" stays as it is.
    if (!m_request.defaultExt.isEmpty() && QFileInfo(m_path).suffix().isEmpty())
        m_path += QLatin1Char('.') + m_request.defaultExt;
    return IDOK;
}

QString CFileDialog::GetFileName() const {
    return QFileInfo(m_path).fileName();
}

QString CFileDialog::GetFileTitle() const {
    // "a.tar.gz" gives "a.tar".
    return QFileInfo(m_path).completeBaseName();
}

QString CFileDialog::GetFileExt() const {
    return QFileInfo(m_path).suffix();
}
