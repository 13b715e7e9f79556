// The C-source export's text: golden arrays for fixed bytes, and the preset name initializer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/c_source_export.h"

namespace {

// Byte values wrap modulo 256: i = 0 gives 250 (0xfa) and i = 1 gives 261 − 256 = 5 (0x05). Bytes
// are written ten to a row, each followed by ", ", except the very last byte, which ends its row
// with no separator.
TEST(CSourceExport, ArrayTextForFixedBytes) {
    std::vector<std::uint8_t> bytes(23);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 11 + 250);
    const std::string expected = "//#define SAVE_PARA_2_END                 23\r\n"
                                 "const unsigned char EqUser2[SAVE_PARA_2_END] =\r\n"
                                 "{\r\n"
                                 "0xfa, 0x05, 0x10, 0x1b, 0x26, 0x31, 0x3c, 0x47, 0x52, 0x5d, \r\n"
                                 "0x68, 0x73, 0x7e, 0x89, 0x94, 0x9f, 0xaa, 0xb5, 0xc0, 0xcb, \r\n"
                                 "0xd6, 0xe1, 0xec\r\n"
                                 "};\r\n";
    // Each line ends in CRLF, and the define line is written commented out with the byte count.
    EXPECT_EQ(CSourceArrayText("SAVE_PARA_2_END", "EqUser2", bytes.data(), 23), expected);
}

// For each size, rows equals length / 10 rounded up, and the last row holds length − 10 × (rows −
// 1) bytes. For example, 36 bytes give 4 rows with 6 bytes in the last.
TEST(CSourceExport, RowsOfTheImageSizes) {
    // Rows, and bytes in the last row, for the sizes of images A, B and C.
    const struct {
        int length, rows, last;
    } cases[] = {{2371, 238, 1}, {341, 35, 1}, {36, 4, 6}, {1579, 158, 9}, {178, 18, 8}, {30, 3, 10}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.length), 0xAB);
        const std::string text = CSourceArrayText("EQ_USER_PARA_NUM", "EqUser", bytes.data(), c.length);
        const std::string head = "//#define EQ_USER_PARA_NUM                 " + std::to_string(c.length) +
                                 "\r\nconst unsigned char EqUser[EQ_USER_PARA_NUM] =\r\n{\r\n";
        ASSERT_EQ(text.substr(0, head.size()), head);
        // The body is everything between the header and the closing "};\r\n", which is 4
        // characters long.
        const std::string body = text.substr(head.size(), text.size() - head.size() - 4);
        EXPECT_EQ(text.substr(text.size() - 4), "};\r\n");
        int rows = 0;
        // Each row of the body ends in exactly one CRLF, so counting CRLFs counts the rows.
        for (std::size_t p = body.find("\r\n"); p != std::string::npos; p = body.find("\r\n", p + 2))
            ++rows;
        EXPECT_EQ(rows, c.rows) << c.length;
        // Starting the reverse search 3 characters from the end skips the body's own final CRLF
        // and finds the break before the last row. If nothing is found, the body is a single row
        // and is read from 0.
        const std::size_t lastRow = body.rfind("\r\n", body.size() - 3);
        const std::string last = body.substr(lastRow == std::string::npos ? 0 : lastRow + 2);
        EXPECT_EQ(last, [&] {
            std::string s;
            for (int i = 0; i < c.last; ++i)
                s += i + 1 < c.last ? "0xab, " : "0xab";
            return s + "\r\n";
        }()) << c.length;
    }
}

// The initializer always lists all kNameBytes bytes and pads a short name with 0x00, so "Car"
// turns into three letters followed by zeros.
TEST(CSourceExport, NameInitializerHoldsAllTwentyBytes) {
    char name[kNameBytes] = {};
    std::memcpy(name, "Car", 3);
    std::string expected = "{0x43, 0x61, 0x72";
    for (int i = 3; i < kNameBytes; ++i)
        expected += ", 0x00";
    expected += "}";
    EXPECT_EQ(PresetNameInitializer(name), expected);
    // Bytes above 0x7f must print as two hex digits (0xd6), not as a sign-extended value.
    std::memset(name, '\xd6', kNameBytes); // a full name of double-byte characters
    EXPECT_EQ(PresetNameInitializer(name).substr(0, 11), "{0xd6, 0xd6");
    // The length is 1 brace + 20 entries of 4 characters + 19 separators of 2 characters + 1
    // brace, which is 120.
    EXPECT_EQ(PresetNameInitializer(name).size(), 1 + 20 * 4 + 19 * 2 + 1u);
}

} // namespace
