#pragma once
// Message boxes: text, caption, buttons and icon; button texts in the given language.
//
//   int r = MessageBoxEx(this, LoadString(143), LoadString(57344), MB_OKCANCEL | MB_ICONWARNING, g_langId);
//   if (r == IDOK) ...
//
// Callable from any thread: a worker's request is shown by the UI thread while the worker waits.
// Test seam: SetMessageBoxHandler answers every box instead of showing it (see
// framework/testing/message_box_expect.h). On the offscreen platform a box with no handler installed
// aborts the program, so a test cannot pass over a box nobody expected.

#include <functional>
#include <vector>

#include <QString>

#include "framework/win_types.h"

class CWnd;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;

struct MessageBoxRequest {
    QString text;
    QString caption;
    UINT type = MB_OK;
    WORD langId = 0;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// The buttons a box of this type shows, left to right: text in the language, and the answer.
struct MessageBoxButton {
    QString text;
    int result;
};
std::vector<MessageBoxButton> MessageBoxButtons(UINT type, WORD langId);

// Returns the previous handler. An empty handler restores the real boxes.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

int MessageBoxEx(CWnd* owner, const QString& text, const QString& caption, UINT type, WORD langId);
int MessageBoxEx(CWnd* owner, const QString& text, const QString& caption = QString(), UINT type = MB_OK);
// A box that the program may end itself once what it tells is no longer true (EndMessageBoxes(tag), UI
// thread): it then returns as if closed without a button.
int MessageBoxTagged(CWnd* owner, const QString& text, const QString& caption, UINT type, WORD langId,
                     const void* tag);
void EndMessageBoxes(const void* tag);

// Ids of the framework's own strings (button texts), in the string table.
constexpr UINT IDS_FW_OK = 64001;
constexpr UINT IDS_FW_CANCEL = 64002;
constexpr UINT IDS_FW_YES = 64003;
constexpr UINT IDS_FW_NO = 64004;
