#pragma once
// Writing a whole file, the one way the console writes files (saves, exports, the language file): into
// a temporary file beside it, renamed into place only when every byte is written, so a failed save
// never leaves half a file (nor loses the old one).

#include <cstdint>
#include <span>

#include <QString>

// True once the file holds exactly `bytes`.
bool SaveWholeFile(const QString& path, std::span<const std::uint8_t> bytes);
