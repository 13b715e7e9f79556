#pragma once
// The language file "DspLanguage.ini": two bytes, a little-endian language id, in the user's
// configuration folder and nowhere else. The options dialog writes it ("Auto" removes it); the
// start-up reads it, or without a usable file takes the desktop's language.

#include <optional>

#include <QLocale>
#include <QString>

#include "framework/win_types.h"

inline constexpr char kLanguageFileName[] = "DspLanguage.ini";

struct LanguageChoice {
    WORD langId = 0;
    int languageIndex =
        0; // 0 from the desktop's language, 1 Chinese, 2 English, 3 German, 4 French, 5 Italian
};

// The file's one place, in the per-user configuration folder; empty when the desktop has none.
QString LanguageFilePath();

// The id a language file holds: only exactly two bytes naming one of the five languages count;
// a missing, unreadable, short, long or unknown file is no file.
std::optional<WORD> ReadLanguageFile(const QString& path);

// The language id for the desktop's language: Chinese, German, French, Italian, otherwise English.
WORD LanguageIdForSystem(QLocale::Language language);

// A usable file at path decides; otherwise the desktop's language (index 0).
LanguageChoice ChooseLanguage(const QString& path, QLocale::Language systemLanguage);

// The language id of a position in the options dialog's list (1..5); any other position Chinese.
WORD LanguageIdOfIndex(int languageIndex);

enum class LanguageFileChange {
    Written,   // the file holds the new choice
    Removed,   // "Auto": the file is gone
    Unchanged, // "Auto" and there was no file
    Failed,    // the file could not be written or removed; the old one stands
};

// Records a choice of the options dialog's list at path: index 0 ("Auto") removes the file, any
// other writes its two bytes, atomically (a failed write leaves the old file whole).
LanguageFileChange WriteLanguageChoice(int languageIndex, const QString& path);
