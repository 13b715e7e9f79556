/*
 * Builds the text of a C-source export. A byte image becomes a commented define, an array header
 * and brace-wrapped hex rows; a preset name becomes a hex initializer. g_exportCounter numbers the
 * name files and ResetExportState returns it to 1.
 */
#include "model/c_source_export.h"

#include <cstdio>

int g_exportCounter = 1;

void ResetExportState() {
    g_exportCounter = 1;
}

namespace {
std::string Hex(std::uint8_t byte) {
    char buf[8];
    // The largest result, "0xff" plus terminator, fits the buffer with room to spare.
    std::snprintf(buf, sizeof buf, "0x%02x", byte);
    return buf;
}
} // namespace

std::string CSourceArrayText(std::string_view macro, std::string_view array, const std::uint8_t* bytes,
                             int length) {
    std::string text =
        "//#define " + std::string(macro) + std::string(17, ' ') + std::to_string(length) + "\r\n";
    text += "const unsigned char " + std::string(array) + "[" + std::string(macro) + "] =\r\n";
    text += "{\r\n";
    for (int i = 0; i < length; ++i) {
        text += Hex(bytes[i]);
        if (i + 1 < length)
            text += ", ";
        // Breaks after every tenth byte and after the last one. Example: 23 bytes give rows of 10,
        // 10 and 3.
        if (i % 10 == 9 || i + 1 == length)
            text += "\r\n";
    }
    text += "};\r\n";
    return text;
}

std::string PresetNameInitializer(const char (&name)[kNameBytes]) {
    std::string text = "{";
    for (int i = 0; i < kNameBytes; ++i)
        text += Hex(static_cast<std::uint8_t>(name[i])) + (i + 1 < kNameBytes ? ", " : "}");
    return text;
}
