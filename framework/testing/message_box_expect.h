#pragma once
// GoogleTest helper: answers and records every message box and file dialog of a test.
//
//   MessageBoxExpectations boxes;                 // installs the seams for this scope
//   boxes.Expect("Import failed", IDOK);          // next box must contain this text; answered IDOK
//   boxes.ExpectFile("/tmp/x.txt");               // next file dialog answered with this path
//   boxes.ExpectFile(std::nullopt);               // ... or cancelled
//   RunTheCode();
//   EXPECT_EQ(boxes.Seen().size(), 1u);
// A box or file dialog that was not expected fails the test (and is answered IDCANCEL / IDNO / Cancel);
// expectations left unmet at the end of the scope fail it too. Expectations are met in order.

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/file_dialog.h"
#include "framework/message_box.h"

class MessageBoxExpectations {
  public:
    MessageBoxExpectations() {
        m_prevBox = SetMessageBoxHandler([this](const MessageBoxRequest& r) { return OnBox(r); });
        m_prevFile = SetFileDialogHandler([this](const FileDialogRequest& r) { return OnFile(r); });
    }
    ~MessageBoxExpectations() {
        SetMessageBoxHandler(m_prevBox);
        SetFileDialogHandler(m_prevFile);
        for (const auto& e : m_boxes)
            ADD_FAILURE() << "expected message box never shown: \"" << e.text << "\"";
        for (std::size_t i = 0; i < m_files.size(); ++i)
            ADD_FAILURE() << "expected file dialog never shown";
    }
    MessageBoxExpectations(const MessageBoxExpectations&) = delete;
    MessageBoxExpectations& operator=(const MessageBoxExpectations&) = delete;

    void Expect(const QString& textPart, int answer) {
        std::lock_guard lock(m_mutex);
        m_boxes.push_back({textPart.toStdString(), answer});
    }
    void ExpectFile(const std::optional<QString>& path) {
        std::lock_guard lock(m_mutex);
        m_files.push_back({path.has_value(), path.value_or(QString())});
    }
    std::vector<MessageBoxRequest> Seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    std::vector<FileDialogRequest> SeenFiles() const {
        std::lock_guard lock(m_mutex);
        return m_seenFiles;
    }

  private:
    struct Box {
        std::string text;
        int answer;
    };
    struct FileAnswer {
        bool chosen; // false: Cancel
        QString path;
    };
    int OnBox(const MessageBoxRequest& r) {
        std::lock_guard lock(m_mutex);
        m_seen.push_back(r);
        if (m_boxes.empty() || r.text.toStdString().find(m_boxes.front().text) == std::string::npos) {
            ADD_FAILURE() << "unexpected message box: \"" << r.text.toStdString() << "\" (caption \""
                          << r.caption.toStdString() << "\")";
            return (r.type & MB_TYPEMASK) == MB_YESNO ? IDNO
                                                      : ((r.type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL);
        }
        int answer = m_boxes.front().answer;
        m_boxes.pop_front();
        return answer;
    }
    std::optional<QString> OnFile(const FileDialogRequest& r) {
        std::lock_guard lock(m_mutex);
        m_seenFiles.push_back(r);
        if (m_files.empty()) {
            ADD_FAILURE() << "unexpected file dialog: \"" << r.title.toStdString() << "\"";
            return std::nullopt;
        }
        const FileAnswer answer = m_files.front();
        m_files.pop_front();
        if (!answer.chosen)
            return std::nullopt;
        return answer.path;
    }

    mutable std::mutex m_mutex;
    std::deque<Box> m_boxes;
    std::deque<FileAnswer> m_files;
    std::vector<MessageBoxRequest> m_seen;
    std::vector<FileDialogRequest> m_seenFiles;
    MessageBoxHandler m_prevBox;
    FileDialogHandler m_prevFile;
};
