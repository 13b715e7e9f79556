#pragma once
// Names that travel as bytes of Windows' ANSI code page, chosen from the desktop's locale as
// Windows does (Chinese GBK, Japanese CP932, Korean CP949, Cyrillic CP1251, else
// Windows-1252), converted with iconv. Output is bounded to a byte count and never ends in a broken
// multi-byte character; characters the code page lacks become '?'.
//
//   std::string bytes = ToAnsi(name, 20);      // at most 20 bytes, no terminator added
//   QString name = FromAnsi(buf, 20);         // stops at the first NUL or after 20 bytes
//   SetAnsiCodePage("GBK");                    // tests

#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

// iconv name of the code page in use ("GBK", "CP932", "CP949", "CP1251", "CP1252").
const char* AnsiCodePage();
void SetAnsiCodePage(const char* iconvName); // nullptr: back to the one chosen from the locale
const char* AnsiCodePageForLocale(const QString& localeName); // e.g. "zh_CN" -> "GBK"

std::string ToAnsi(const QString& text, std::size_t maxBytes);
QString FromAnsi(std::string_view bytes);
QString FromAnsi(const char* bytes, std::size_t maxBytes);
