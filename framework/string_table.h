#pragma once
// String tables in five languages, looked up by numeric id in the chosen language (g_langId).
//
// Adding texts: create resources/strings/<area>_strings.cpp (no CMake edit needed; the file is found
// by a glob and registered through a generated list, so nothing is lost to static linking):
//
//   #include "framework/string_table.h"
//   KORA_STRINGS(area_strings) {          // the argument is the file's stem
//       static const StringRow rows[] = {
//           // id   zh            en               de   fr   it   (nullptr: not translated, English is used)
//           {143, "导入失败", "Import failed", "Import fehlgeschlagen", nullptr, nullptr},
//       };
//       return rows;
//   }
//
// Looking up:  QString s = LoadString(143);  (English for a missing translation, "" for an unknown id;
// leading and trailing blanks are kept exactly.)  String ids are their own number space.

#include <span>
#include <vector>

#include <QString>

#include "framework/win_types.h"

constexpr WORD kLangZh = 2052;
constexpr WORD kLangEn = 1033;
constexpr WORD kLangDe = 1031;
constexpr WORD kLangFr = 1036;
constexpr WORD kLangIt = 1040;

// The user-interface language; English (1033) until the start-up chooses another.
extern WORD g_langId;

struct StringRow {
    UINT id;
    const char* zh; // UTF-8 texts
    const char* en;
    const char* de;
    const char* fr;
    const char* it;
};

QString LoadString(UINT id);                  // in g_langId
QString LoadStringLang(UINT id, WORD langId); // in the given language (unknown languages: English)
bool HasString(UINT id);

// Adds rows at run time (tests); the rows must stay alive. Registered ids keep their first row.
void AddStringTable(std::span<const StringRow> rows);

// Ids registered by more than one row or table (first one wins at run time); a test keeps this empty.
std::vector<UINT> DuplicateStringIds();
// Ids whose row has no English text, the fall-back of every language; a test keeps this empty too.
std::vector<UINT> StringIdsWithoutEnglish();

#define KORA_STRINGS(name) std::span<const StringRow> KoraStrings_##name()
