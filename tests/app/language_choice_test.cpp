// Language choice: the language file (good, bad, missing) and the desktop's language.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/kora_console_app.h"
#include "framework/language_file.h"
#include "framework/string_table.h"
#include "mainwindow/ui_state.h"

namespace {

// Writes bytes at path; "dir" makes a directory there (a file that cannot be opened for reading),
// "fifo" a named pipe nobody writes to.
void Put(const QString& path, const QByteArray& bytes) {
    if (bytes == "dir") {
        QDir().mkpath(path);
        return;
    }
    if (bytes == "fifo") {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Id(WORD id) {
    return QByteArray(1, char(id & 0xFF)) + QByteArray(1, char(id >> 8));
}

const QByteArray kNone = "none";

} // namespace

TEST(LanguageChoice, TheFileOrTheSystemLanguage) {
    struct Case {
        const char* name;
        QByteArray file;
        QLocale::Language system;
        WORD langId;
        int index;
    };
    const Case cases[] = {
        {"German file", Id(1031), QLocale::English, 1031, 3},
        {"Chinese file", Id(2052), QLocale::English, 2052, 1},
        {"English file", Id(1033), QLocale::German, 1033, 2},
        {"French file", Id(1036), QLocale::English, 1036, 4},
        {"Italian file", Id(1040), QLocale::English, 1040, 5},
        {"unknown id is no file", Id(1041), QLocale::English, 1033, 0},
        {"empty file is no file", "", QLocale::French, 1036, 0},
        {"one byte is no file", QByteArray(1, char(0x07)), QLocale::English, 1033, 0},
        {"three bytes are no file", Id(1031) + QByteArray(1, 0), QLocale::Italian, 1040, 0},
        {"unreadable is no file", "dir", QLocale::English, 1033, 0},
        {"a named pipe is no file", "fifo", QLocale::German, 1031, 0},
        {"no file: Chinese system", kNone, QLocale::Chinese, 2052, 0},
        {"no file: Swiss German", kNone, QLocale::SwissGerman, 1031, 0},
        {"no file: German", kNone, QLocale::German, 1031, 0},
        {"no file: Japanese", kNone, QLocale::Japanese, 1033, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath("DspLanguage.ini");
        if (c.file != kNone)
            Put(file, c.file);
        const LanguageChoice choice = ChooseLanguage(file, c.system);
        EXPECT_EQ(choice.langId, c.langId);
        EXPECT_EQ(choice.languageIndex, c.index);
    }
    EXPECT_EQ(ChooseLanguage(QString(), QLocale::German).languageIndex, 0) << "no configuration folder";
}

// The start-up's choice reaches the process: the language id, the index the options dialog reads, and
// the texts of the string tables. Only the user's configuration folder is read, the one place the
// options dialog writes: a file left in the current directory does not hold the language against "Auto".
TEST(LanguageChoice, StartUpAppliesTheChoiceOfTheConfigFolderOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    const QString oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Put(dir.filePath("DspLanguage.ini"), Id(1036));

    CKora_ConsoleApp::SelectLanguage();
    EXPECT_EQ(g_languageIndex, 0) << "the current directory's file is not read";
    EXPECT_EQ(g_langId, LanguageIdForSystem(QLocale::system().language()));

    const QString config = LanguageFilePath();
    ASSERT_TRUE(config.startsWith(dir.filePath("config") + "/"));
    ASSERT_TRUE(config.endsWith("/DspLanguage.ini"));
    QDir().mkpath(QFileInfo(config).absolutePath());
    Put(config, Id(1036));
    CKora_ConsoleApp::SelectLanguage();
    EXPECT_EQ(g_langId, 1036);
    EXPECT_EQ(g_languageIndex, 4);
    EXPECT_EQ(LoadString(57344), "Message");

    QDir::setCurrent(oldCwd);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    g_langId = kLangEn;
    g_languageIndex = 0;
}

// The options dialog's writer and the start-up's reader agree: each choice written is read back with
// its index, "Auto" removes the file, and a place that cannot take the file says so.
TEST(LanguageChoice, WriteReadAndRemoveRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("new/sub/DspLanguage.ini"); // folders are made as needed
    const struct {
        int index;
        QByteArray bytes;
    } choices[] = {{1, Id(2052)}, {2, Id(1033)}, {3, Id(1031)}, {4, Id(1036)}, {5, Id(1040)}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.index);
        ASSERT_EQ(WriteLanguageChoice(c.index, file), LanguageFileChange::Written);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes) << "two bytes, low byte first, nothing else";
        EXPECT_EQ(ChooseLanguage(file, QLocale::English).languageIndex, c.index);
    }
    EXPECT_EQ(WriteLanguageChoice(0, file), LanguageFileChange::Removed);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ChooseLanguage(file, QLocale::German).languageIndex, 0);
    EXPECT_EQ(WriteLanguageChoice(0, file), LanguageFileChange::Unchanged);

    // The folder is a file: nothing can be written there.
    Put(dir.filePath("blocked"), "x");
    EXPECT_EQ(WriteLanguageChoice(2, dir.filePath("blocked/DspLanguage.ini")), LanguageFileChange::Failed);
    EXPECT_EQ(WriteLanguageChoice(2, QString()), LanguageFileChange::Failed);
}

// A read-only folder keeps the old file whole, for a new choice and for "Auto".
TEST(LanguageChoice, ReadOnlyFolderKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ro = dir.filePath("ro/DspLanguage.ini");
    QDir().mkpath(dir.filePath("ro"));
    ASSERT_EQ(WriteLanguageChoice(3, ro), LanguageFileChange::Written);
    QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(dir.filePath("ro")).isWritable())
        GTEST_SKIP() << "the folder stays writable: the tests run as root, whom permissions do not stop";
    EXPECT_EQ(WriteLanguageChoice(4, ro), LanguageFileChange::Failed);
    EXPECT_EQ(WriteLanguageChoice(0, ro), LanguageFileChange::Failed);
    EXPECT_EQ(ChooseLanguage(ro, QLocale::English).languageIndex, 3);
    QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
