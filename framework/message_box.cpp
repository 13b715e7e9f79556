/*
 * Shows message boxes with buttons in a chosen language on the UI thread, or hands each request to
 * an installed handler instead. MessageBoxEx and MessageBoxTagged build a request and run it
 * through RunOnUiThread. There a handler, copied under its mutex, answers; without one, ShowBox
 * builds a QMessageBox, maps the type's icon and buttons, and turns the clicked button back into
 * an id. Tagged boxes are listed in g_tagged while they are open, so EndMessageBoxes can reject
 * them.
 */
#include "framework/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "framework/string_table.h"
#include "framework/wnd.h"
#include "framework/wnd_handle.h"

namespace {

std::mutex g_handlerMutex;
// Guarded by g_handlerMutex, because any thread may install a handler or read it.
MessageBoxHandler g_handler;

[[noreturn]] void AbortUnanswered(const char* what, const QString& text) {
    std::fprintf(stderr, "%s with no test handler on the offscreen platform: \"%s\"\n", what,
                 text.toUtf8().constData());
    std::abort();
}

// Boxes up now with a tag (UI thread only), so EndMessageBoxes can end them.
std::vector<std::pair<QMessageBox*, const void*>> g_tagged;

int ShowBox(CWnd* owner, const MessageBoxRequest& r, const void* tag) {
    // Aborts before building anything, so an unexpected box cannot block a test run.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        AbortUnanswered("message box", r.text);
    // Parent: the owner, else the main window, else none.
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
    const std::vector<MessageBoxButton> answers = MessageBoxButtons(r.type, r.langId);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (const MessageBoxButton& a : answers) {
        // Cancel rejects, Yes and No keep their roles, and OK accepts.
        const QMessageBox::ButtonRole role = a.result == IDCANCEL ? QMessageBox::RejectRole
                                             : a.result == IDYES  ? QMessageBox::YesRole
                                             : a.result == IDNO   ? QMessageBox::NoRole
                                                                  : QMessageBox::AcceptRole;
        buttons.emplace_back(box.addButton(a.text, role), a.result);
    }
    // MessageBoxButtons returns at least one button for every type, so front() and back() exist.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    // For OK/Cancel, Escape means Cancel, and for OK alone it means OK; Yes/No gets no escape
    // button.
    if ((r.type & MB_TYPEMASK) != MB_YESNO)
        box.setEscapeButton(buttons.back().first);
    if (tag)
        g_tagged.emplace_back(&box, tag);
    box.exec();
    // Taken off the list before the box is destroyed, so EndMessageBoxes never reaches a dead box.
    std::erase_if(g_tagged, [&box](const auto& t) { return t.first == &box; });
    for (const auto& [button, result] : buttons) {
        if (box.clickedButton() == button)
            return result;
    }
    // Closed without a button: Cancel where there is one, else the only answer.
    return (r.type & MB_TYPEMASK) == MB_OKCANCEL ? IDCANCEL : buttons.back().second;
}

} // namespace

std::vector<MessageBoxButton> MessageBoxButtons(UINT type, WORD langId) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{LoadStringLang(IDS_FW_OK, langId), IDOK}, {LoadStringLang(IDS_FW_CANCEL, langId), IDCANCEL}};
    case MB_YESNO:
        return {{LoadStringLang(IDS_FW_YES, langId), IDYES}, {LoadStringLang(IDS_FW_NO, langId), IDNO}};
    default:
        return {{LoadStringLang(IDS_FW_OK, langId), IDOK}};
    }
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_handlerMutex);
    MessageBoxHandler prev = std::move(g_handler);
    g_handler = std::move(handler);
    return prev;
}

int MessageBoxEx(CWnd* owner, const QString& text, const QString& caption, UINT type, WORD langId) {
    return MessageBoxTagged(owner, text, caption, type, langId, nullptr);
}

// UI thread only. Rejecting ends the box's exec, and ShowBox then returns its result for a box
// closed without a button.
void EndMessageBoxes(const void* tag) {
    for (const auto& [box, t] : g_tagged)
        if (t == tag)
            box->reject(); // as if closed without a button
}

int MessageBoxTagged(CWnd* owner, const QString& text, const QString& caption, UINT type, WORD langId,
                     const void* tag) {
    const MessageBoxRequest request{text, caption, type, langId};
    // Stays IDCANCEL only if the closure never assigns it.
    int result = IDCANCEL;
    // Shown by the UI thread; a worker waits for the answer.
    const bool ran = RunOnUiThread([&] {
        MessageBoxHandler handler;
        {
            std::lock_guard lock(g_handlerMutex);
            // The handler is copied under the lock and called outside it, so a handler may call
            // SetMessageBoxHandler without deadlocking.
            handler = g_handler;
        }
        result = handler ? handler(request) : ShowBox(owner, request, tag);
    });
    if (!ran)
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
    return result;
}

int MessageBoxEx(CWnd* owner, const QString& text, const QString& caption, UINT type) {
    return MessageBoxEx(owner, text, caption, type, g_langId);
}
