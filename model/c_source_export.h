#pragma once
// Text of the C-source export: a parameter image as a C byte array, and a preset name as a C
// initializer. Plain C++; the caller writes the files.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/device_info.h"

// The number of the next name file (Name<n>.c); 1 at start, raised by every export that gets that far.
extern int g_exportCounter;
void ResetExportState();

// "//#define <macro>                 <length>\r\n", "const unsigned char <array>[<macro>] =\r\n", "{\r\n",
// the bytes ten to a row as "0x%02x, " (the last one without ", "), each row ending "\r\n", "};\r\n".
std::string CSourceArrayText(std::string_view macro, std::string_view array, const std::uint8_t* bytes,
                             int length);

// "{0x.., " for bytes 0..18 of the name, then "0x..}".
std::string PresetNameInitializer(const char (&name)[kNameBytes]);
