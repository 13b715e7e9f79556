#include "framework/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "framework/wnd.h"
#include "framework/wnd_handle.h"
#include "resources/string_table.h"

namespace {

std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

[[noreturn]] void AbortUnanswered(const char* what, const QString& text) {
    std::fprintf(stderr, "%s with no test handler on the offscreen platform: \"%s\"\n", what,
                 text.toUtf8().constData());
    std::abort();
}

int ShowBox(CWnd* owner, const MessageBoxRequest& r) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        AbortUnanswered("message box", r.text);
    QMessageBox box(owner ? owner->Widget() : (AfxGetMainWnd() ? AfxGetMainWnd()->Widget() : nullptr));
    box.setText(r.text);
    box.setWindowTitle(r.caption);
    switch (r.type & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        UINT textId;
        int result;
        QMessageBox::ButtonRole role;
    };
    std::vector<Choice> choices;
    switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{IDS_FW_OK, IDOK, QMessageBox::AcceptRole},
                   {IDS_FW_CANCEL, IDCANCEL, QMessageBox::RejectRole}};
        break;
    case MB_YESNO:
        choices = {{IDS_FW_YES, IDYES, QMessageBox::YesRole}, {IDS_FW_NO, IDNO, QMessageBox::NoRole}};
        break;
    default:
        choices = {{IDS_FW_OK, IDOK, QMessageBox::AcceptRole}};
        break;
    }
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const Choice& c : choices)
        buttons.emplace_back(box.addButton(LoadStringLang(c.textId, r.langId), c.role), c.result);
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    if ((r.type & MB_TYPEMASK) != MB_YESNO)
        box.setEscapeButton(buttons.back().first);
    box.exec();
    for (const auto& [button, result] : buttons) {
        if (box.clickedButton() == button)
            return result;
    }
    // Closed without a button: Cancel where there is one, else the only answer.
    return (r.type & MB_TYPEMASK) == MB_OKCANCEL ? IDCANCEL : buttons.back().second;
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_handlerMutex);
    MessageBoxHandler prev = std::move(g_handler);
    g_handler = std::move(handler);
    return prev;
}

int MessageBoxEx(CWnd* owner, const QString& text, const QString& caption, UINT type, WORD langId) {
    const MessageBoxRequest request{text, caption, type, langId};
    int result = IDCANCEL;
    // Shown by the UI thread; a worker waits for the answer.
    const bool ran = RunOnUiThread([&] {
        MessageBoxHandler handler;
        {
            std::lock_guard lock(g_handlerMutex);
            handler = g_handler;
        }
        result = handler ? handler(request) : ShowBox(owner, request);
    });
    if (!ran)
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
    return result;
}

int MessageBoxEx(CWnd* owner, const QString& text, const QString& caption, UINT type) {
    return MessageBoxEx(owner, text, caption, type, g_langId);
}
