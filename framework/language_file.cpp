/*
 * Reads, chooses and writes the user's language choice, stored as a two-byte little-endian id in a
 * file in the per-user configuration folder. ChooseLanguage takes the file's id and its list
 * position when ReadLanguageFile accepts the file; otherwise it takes the desktop's language at
 * position 0. WriteLanguageChoice maps a list position back to an id and then writes the file, or
 * removes it for position 0. IndexOfLanguage and LanguageIdOfIndex are inverse over the five
 * languages, with Chinese at position 1 as the fallback of both.
 */
#include "framework/language_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "framework/save_file.h"
#include "framework/string_table.h"

namespace {
// Position of a language in the options dialog's list.
int IndexOfLanguage(WORD langId) {
    switch (langId) {
    case kLangEn:
        return 2;
    case kLangDe:
        return 3;
    case kLangFr:
        return 4;
    case kLangIt:
        return 5;
    default:
        return 1;
    }
}
} // namespace

QString LanguageFilePath() {
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return configDir.isEmpty() ? QString() : QDir(configDir).filePath(QString::fromLatin1(kLanguageFileName));
}

std::optional<WORD> ReadLanguageFile(const QString& path) {
    // Two bytes in a regular file; anything else (a FIFO, a device node, a longer file) is no choice.
    const QFileInfo info(path);
    // The size is checked before opening, so a large file is never read.
    if (path.isEmpty() || !info.isFile() || info.size() != 2)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for three bytes, so a file that grew after the size check is still rejected.
    const QByteArray bytes = file.read(3);
    if (bytes.size() != 2)
        return std::nullopt;
    // Little-endian: bytes 0x34 0x12 give 0x1234, which is then kept only if it names one of the
    // five languages.
    const WORD id = static_cast<WORD>(std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8);
    switch (id) {
    case kLangZh:
    case kLangEn:
    case kLangDe:
    case kLangFr:
    case kLangIt:
        return id;
    default:
        return std::nullopt;
    }
}

WORD LanguageIdForSystem(QLocale::Language language) {
    switch (language) {
    case QLocale::Chinese:
        return kLangZh;
    case QLocale::German:
    case QLocale::SwissGerman:
        return kLangDe;
    case QLocale::French:
        return kLangFr;
    case QLocale::Italian:
        return kLangIt;
    default:
        return kLangEn;
    }
}

LanguageChoice ChooseLanguage(const QString& path, QLocale::Language systemLanguage) {
    if (const std::optional<WORD> id = ReadLanguageFile(path))
        return {*id, IndexOfLanguage(*id)};
    return {LanguageIdForSystem(systemLanguage), 0};
}

WORD LanguageIdOfIndex(int languageIndex) {
    switch (languageIndex) {
    case 2:
        return kLangEn;
    case 3:
        return kLangDe;
    case 4:
        return kLangFr;
    case 5:
        return kLangIt;
    default:
        return kLangZh;
    }
}

LanguageFileChange WriteLanguageChoice(int languageIndex, const QString& path) {
    if (path.isEmpty())
        return LanguageFileChange::Failed;
    const QFileInfo info(path);
    if (languageIndex == 0) {
        // A dangling symlink does not exist but is a link, so it is still removed.
        if (!info.exists() && !info.isSymLink())
            return LanguageFileChange::Unchanged;
        return QFile::remove(path) ? LanguageFileChange::Removed : LanguageFileChange::Failed;
    }
    // Creates the configuration folder on the first write.
    if (!QDir().mkpath(info.absolutePath()))
        return LanguageFileChange::Failed;
    const WORD id = LanguageIdOfIndex(languageIndex);
    // Low byte first, the order ReadLanguageFile expects.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(id >> 8)};
    return SaveWholeFile(path, bytes) ? LanguageFileChange::Written : LanguageFileChange::Failed;
}
