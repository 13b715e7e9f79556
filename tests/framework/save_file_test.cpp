// Whole-file writes on a disk that fills (a file-size limit stands in for it): a save that does not fit
// reports failure and leaves the old file as it was, also one small enough to sit in the write buffer
// until the very end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include "framework/language_file.h"
#include "framework/save_file.h"
#include "tests/support/file_size_limit.h"

namespace {

constexpr int kSaved = 0;
constexpr int kFailed = 1;
constexpr int kOther = 2;   // the writer said neither
constexpr int kNoLimit = 3; // the child could not lower its limit

// Runs write in a child process under a soft file-size limit and returns the child's exit code, or -1
// when it did not exit by itself. The child only writes and leaves: the parent's other threads, and
// whatever locks they held, are not there.
int ExitCodeUnderLimit(rlim_t limitBytes, const std::function<int()>& write) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const FileSizeLimit limit(limitBytes);
        ::_exit(limit.IsSet() ? write() : kNoLimit);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QByteArray Pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 + seed);
    return bytes;
}

TEST(SaveFile, ASaveThatDoesNotFitFailsAndTheOldFileStands) {
    enum class Writer { WholeFile, LanguageChoice };
    struct Row {
        const char* name;
        Writer writer;
        QByteArray old;
        QByteArray wanted; // the bytes asked for
        rlim_t limit;
        bool fits;
    };
    // Up to 16 KiB a write only fills the buffer: the disk sees it when the file is finished.
    const QByteArray old = Pattern(3000, 1), german("\x07\x04", 2), english("\x09\x04", 2);
    const Row rows[] = {
        {"2 bytes", Writer::WholeFile, old, Pattern(2, 2), 1024, true},
        {"5,000 bytes", Writer::WholeFile, old, Pattern(5000, 2), 1024, false},
        {"16,384 bytes", Writer::WholeFile, old, Pattern(16384, 2), 1024, false},
        {"16,385 bytes", Writer::WholeFile, old, Pattern(16385, 2), 1024, false},
        {"40,000 bytes", Writer::WholeFile, old, Pattern(40000, 2), 1024, false},
        {"language choice, 2-byte limit", Writer::LanguageChoice, german, english, 2, true},
        {"language choice, 1-byte limit", Writer::LanguageChoice, german, english, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(row.writer == Writer::WholeFile ? "car.txt" : kLanguageFileName);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(row.old), row.old.size());
        }
        const int code = ExitCodeUnderLimit(row.limit, [&] {
            if (row.writer == Writer::WholeFile) {
                const auto* data = reinterpret_cast<const std::uint8_t*>(row.wanted.constData());
                return SaveWholeFile(path, {data, static_cast<std::size_t>(row.wanted.size())}) ? kSaved
                                                                                                : kFailed;
            }
            switch (WriteLanguageChoice(2, path)) { // English
            case LanguageFileChange::Written:
                return kSaved;
            case LanguageFileChange::Failed:
                return kFailed;
            default:
                return kOther;
            }
        });
        ASSERT_NE(code, kNoLimit) << "the soft file-size limit could not be lowered";
        EXPECT_EQ(code, row.fits ? kSaved : kFailed);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        const QByteArray& expected = row.fits ? row.wanted : row.old;
        EXPECT_EQ(now.size(), expected.size());
        EXPECT_TRUE(now == expected) << (row.fits ? "the new bytes, whole" : "the old file stands");
        const QDir folder(dir.path());
        EXPECT_EQ(
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(' '),
            QFileInfo(path).fileName())
            << "no temporary file is left beside it";
    }
}

} // namespace
