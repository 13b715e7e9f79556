// The PC parameter file: golden files written from the line table, byte-identical round trips, the
// repair of single lines, and refused files that leave the setup as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "model/value_rules.h"
#include "tests/model/model_fixture.h"

namespace {

// Reads the whole golden file byte for byte from PARAM_GOLDEN_DIR. A file that cannot be opened
// gives an empty vector, so the comparisons against it fail instead of crashing.
std::vector<uint8_t> Golden(const char* name) {
    std::ifstream in(std::string(PARAM_GOLDEN_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file's lines as ASCII, and back.
std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
    // Each two-byte unit is read by its low byte only, so the high byte of every UTF-16LE unit is
    // ignored. The list starts with one open line that collects text until a carriage return opens
    // the next one.
    std::vector<std::string> lines(1);
    // The bound i + 1 < size skips an odd trailing byte, so a half unit never counts as a
    // character.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char ch = static_cast<char>(bytes[i]);
        // A zero unit is the terminator and ends the text.
        if (ch == 0)
            break;
        // Line feeds are dropped; only the carriage return splits lines.
        if (ch == '\n')
            continue;
        if (ch == '\r')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    // Drops the text after the last carriage return, so a CRLF-ended file leaves no empty last
    // line. For example, "2\r\n7\r\n" plus a terminator gives {"2", "7"}, and empty input gives no
    // lines at all.
    lines.pop_back();
    return lines;
}

// Widens each char into a little-endian unit whose high byte is zero. The terminator is one extra
// zero unit; it can be left off to build files that end without one.
std::vector<uint8_t> Utf16(const std::string& text, bool terminator = true) {
    std::vector<uint8_t> bytes;
    for (char ch : text) {
        bytes.push_back(static_cast<uint8_t>(ch));
        bytes.push_back(0);
    }
    if (terminator)
        bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Ends every line, the last one included, with CRLF. So Lines(FileOf(x)) gives x back for lines
// that hold no CR, LF or zero.
std::vector<uint8_t> FileOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return Utf16(text);
}

// The pattern of golden/every_block.txt, put into the store.
void PutPattern() {
    for (int c = 0; c < kChannelCount; ++c) {
        g_delayStep[c] = 5 + 31 * c;
        g_chGain[c] = (41 * c) % 601;
        for (int b = 0; b < kBandCount; ++b) {
            g_eqFreq[c][b] = 20 + 600 * b + c;
            g_eqGain[c][b] = (31 * c + 7 * b) % 301;
            g_eqQ[c][b] = 0.25 * (1 + (c + b) % 40);
        }
        g_lowCutType[c] = c % 3;
        g_lowCutFreq[c] = 20 + 10 * c;
        g_lowCutSlope[c] = c % 9;
        g_highCutType[c] = (c + 1) % 3;
        g_highCutFreq[c] = 20000 - 100 * c;
        g_highCutSlope[c] = (c + 3) % 9;
        // Repeats the channel number plus one in three byte positions, cut to 20 bits. For c = 15
        // the product 0x101010 becomes 0x01010.
        g_routeMask[c] = (0x10101u * (c + 1)) & 0xFFFFF;
        for (int k = 0; k < kMixColumnCount; ++k)
            g_mixGain[c][k] = (20 * c + k) % 61;
        // Channel c's group holds the channel itself and, from channel 1 on, channel 0 too.
        // Channel 1 gives 3, the value the round-trip test reads back.
        g_linkGroups[c] = (1 << c) | (c ? 1 : 0);
        // Channel 1 gives 6, the delay group the round-trip test expects when image C is kept. The
        // cast cuts 3 << 15 down to 0x8000.
        g_delayGroup[c] = static_cast<uint16_t>(3 << c);
    }
    g_phaseBits = 0xA5C3;
    g_masterAtten = 17;
    g_hiMixAtten = 25;
    g_hiMixOn = 1;
    // Pair 2 is written as 2; the round-trip test expects that pair to read back as 0.
    const int pairs[kPairCount] = {1, 0, 2, 1, 0, 0, 1, 1};
    std::memcpy(g_linkPair, pairs, sizeof pairs);
    g_imageCWord = 0xBEEF;
    g_subwooferMask = 0x0030;
}
// The overlay word passed to CaptureParamFileSetup when writing every_block.txt. The round trip
// expects ApplyParamFile to report it back as long as links are kept.
constexpr uint16_t kPatternOverlay = 0x1234;

class ParamFile : public ModelTest {};

TEST_F(ParamFile, WritesTheGoldenFiles) {
    // Model class 2 with its default routing gives the default twelve-channel file. PutPattern
    // runs only afterwards, so the first file sees the fixture's defaults.
    g_modelClass = 2;
    ResetRoutingToDefaults();
    EXPECT_EQ(BuildParamTextFile(CaptureParamFileSetup(0)), Golden("default_12ch.txt"));
    PutPattern();
    EXPECT_EQ(BuildParamTextFile(CaptureParamFileSetup(kPatternOverlay)), Golden("every_block.txt"));
}

TEST_F(ParamFile, RoundTripIsByteIdenticalAndClearsByFirmwareDate) {
    const auto golden = Golden("every_block.txt");
    // The firmware date decides what the apply keeps. 201007 keeps everything; 201006 down to
    // 190821 clear image C's word and the delay groups; 190820 also clears the link groups and the
    // overlay mask.
    const struct {
        int firmwareDate;
        bool keepsImageC, keepsLinks;
    } cases[] = {{201007, true, true}, {201006, false, true}, {190821, false, true}, {190820, false, false}};
    for (const auto& c : cases) {
        ResetAll();
        // Routing is zeroed and the four-channel link set before parsing. Then routeChanged 0xFFFF
        // shows that every channel's routing came from the file, and g_link4 back at 0 shows that
        // the apply clears it.
        std::fill(std::begin(g_routeMask), std::end(g_routeMask), 0u);
        g_link4 = 3;
        // The current setup is the base the parse starts from.
        const ParamFileParse parse = ParseParamTextFile(golden, CaptureParamFileSetup(0));
        ASSERT_TRUE(parse.ok);
        EXPECT_FALSE(parse.repaired);
        EXPECT_EQ(parse.lines, kParamFileLines);
        const ParamFileApplied applied = ApplyParamFile(parse, c.firmwareDate);
        EXPECT_EQ(g_link4, 0);
        EXPECT_EQ(g_linkPair[2], 0) << "the second channel as basis comes back unlinked";
        EXPECT_TRUE(applied.overlaySet);
        EXPECT_EQ(applied.overlayMask, c.keepsLinks ? kPatternOverlay : 0);
        EXPECT_EQ(applied.routeChanged, 0xFFFF);
        // Channel 0 band 0 holds Q 0.25 in the pattern (0.25 * (1 + 0)), so the apply must also
        // have looked up its table index.
        EXPECT_EQ(g_eqQIndex[0][0], QTableIndex(0.25));
        EXPECT_EQ(g_muteBits & kMasterMuteBit, 0);
        EXPECT_EQ(g_imageCWord, c.keepsImageC ? 0xBEEF : 0) << c.firmwareDate;
        EXPECT_EQ(g_delayGroup[1], c.keepsImageC ? 6 : 0);
        EXPECT_EQ(g_linkGroups[1], c.keepsLinks ? 3 : 0);
        // Only when nothing was cleared can writing the applied store reproduce the golden file
        // byte for byte.
        if (c.keepsImageC && c.keepsLinks) {
            EXPECT_EQ(BuildParamTextFile(CaptureParamFileSetup(applied.overlayMask)), golden);
        }
    }
}

// One line of the default file changed: the value the store ends with and whether it is a repair.
TEST_F(ParamFile, RepairsSingleLines) {
    // line is an index into the result of Lines, so 0 is the version line. holds checks the store
    // after the apply.
    struct Case {
        int line;
        const char* text;
        bool repaired;
        std::function<bool()> holds;
        const char* what;
    };
    const Case cases[] = {
        {1, "599", false, [] { return g_delayStep[0] == 599; }, "delay in range"},
        {1, "600", true, [] { return g_delayStep[0] == 0; }, "delay at the step count"},
        {1, "-1", true, [] { return g_delayStep[0] == 0; }, "negative delay"},
        {1, "abc", true, [] { return g_delayStep[0] == 123; }, "no number keeps the value"},
        {1, "  42xyz", false, [] { return g_delayStep[0] == 42; }, "leading blanks, trailing text"},
        {7, "1240", false, [] { return g_chGain[0] == 600 && (g_phaseBits & 1) && (g_muteBits & 1); },
         "off at 180 degrees"},
        {7, "256", false, [] { return g_chGain[0] == 128 && !(g_phaseBits & 1) && !(g_muteBits & 1); },
         "128"},
        {7, "1113", true, [] { return g_chGain[0] == 77; }, "601 keeps the level"},
        {7, "-5", true, [] { return g_chGain[0] == 77; }, "negative level"},
        {13, "61", true, [] { return g_masterAtten == 60 && (g_muteBits & kMasterMuteBit); }, "master off"},
        {15, "19", true, [] { return g_eqFreq[0][1] == 25; }, "band frequency"},
        {45, "301", true, [] { return g_eqGain[0][0] == 150; }, "band gain"},
        {45, "-1", true, [] { return g_eqGain[0][0] == 150; }, "negative band gain"},
        {76, "0.05", true, [] { return g_eqQ[0][0] == 4.32 && g_eqQIndex[0][0] == 87; }, "Q below"},
        {76, "10.5", true, [] { return g_eqQ[0][0] == 4.32; }, "Q above"},
        {76, "1.3", false, [] { return g_eqQ[0][0] == 1.3 && g_eqQIndex[0][0] == QTableIndex(1.3); }, "Q"},
        {76, "x", true, [] { return g_eqQ[0][0] == 4.32; }, "Q without a number"},
        {107, "3", true, [] { return g_lowCutType[0] == 0; }, "filter type"},
        {108, "19", true, [] { return g_lowCutFreq[0] == 20; }, "high-pass frequency"},
        {109, "9", true, [] { return g_lowCutSlope[0] == 8; }, "slope"},
        {111, "20001", true, [] { return g_highCutFreq[0] == 20000; }, "low-pass frequency"},
        {810, "-1", false, [] { return g_routeMask[0] == 0xFFFFFFFFu; }, "routing as read"},
        {826, "189", true, [] { return g_hiMixOn == 1 && g_hiMixAtten == 60; }, "mix attenuation"},
        {827, "61", true, [] { return g_mixGain[0][0] == 60; }, "mixer cell off, never 0 dB"},
        {1440, "2", false, [] { return g_linkPair[0] == 0 && g_linkPair[1] == 1; }, "pair links"},
        {1974, "65537", false, [] { return g_subwooferMask == 1; }, "low 16 bits"},
    };
    // The newest date, so no date rule clears anything.
    g_firmwareDate = 201007;
    const auto lines = Lines(Golden("default_12ch.txt"));
    // The default file must have every line, or the case indices would not land on their fields.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kParamFileLines));
    for (const Case& c : cases) {
        ResetAll();
        // Values away from the defaults, so a line that is not applied shows as 123 or 77 rather
        // than as a reset value.
        g_delayStep[0] = 123;
        g_chGain[0] = 77;
        auto changed = lines;
        changed[c.line] = c.text;
        const ParamFileParse parse = ParseParamTextFile(FileOf(changed), CaptureParamFileSetup(0));
        ASSERT_TRUE(parse.ok) << c.what;
        EXPECT_EQ(parse.repaired, c.repaired) << c.what;
        ApplyParamFile(parse, g_firmwareDate);
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

// The one rule for a Q's last decimal: the decimal text rounded half up, whether typed into a Q edit or
// read from a file's Q line (which holds six decimals). The binary value would split these ties.
TEST_F(ParamFile, QLastDecimalRoundsHalfUpTypedOrReadFromAFile) {
    const struct {
        const char* text;
        int hundredths;
    } cases[] = {{"0.105", 11}, {"0.145", 15}, {"1.005", 101}, {"0.125", 13}};
    const auto lines = Lines(Golden("default_12ch.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QHundredths(c.text), c.hundredths);
        ResetAll();
        // Edits band 3 of the current channel, which ResetAll sets to 0.
        ASSERT_TRUE(ApplyEqQEdit(3, c.text));
        EXPECT_EQ(g_eqQ[0][3], c.hundredths / 100.0) << "typed";
        auto changed = lines;
        // The three zeros give the six-decimal form of a file's Q line, for example 0.105000.
        // Index 76 is the Q of channel 0, band 0.
        changed[76] = std::string(c.text) + "000";
        ApplyParamFile(ParseParamTextFile(FileOf(changed), CaptureParamFileSetup(0)), 201007);
        EXPECT_EQ(g_eqQ[0][0], c.hundredths / 100.0) << "read from a file";
    }
}

// A file's Q off the 0.01 grid is stored on it: the store, the Q edit's text, the device word and the
// file written again are one value.
TEST_F(ParamFile, QOffTheGridIsStoredShownAndSentAsOneValue) {
    const struct {
        const char* line;
        double q;
        const char* shown;
        int word;
        const char* saved;
    } cases[] = {
        {"0.125000", 0.13, "0.13", 13, "0.130000"},
        {"2.675000", 2.68, "2.68", 268, "2.680000"},
        {" 1.25e-1", 0.13, "0.13", 13, "0.130000"}, // "%lf" reads an exponent too
        {"0.124999", 0.12, "0.12", 12, "0.120000"},
    };
    auto lines = Lines(Golden("default_12ch.txt"));
    // Indices 76 to 79 are the Q lines of channel 0, bands 0 to 3.
    for (int b = 0; b < 4; ++b)
        lines[76 + b] = cases[b].line;
    g_firmwareDate = 201007;
    const ParamFileParse parse = ParseParamTextFile(FileOf(lines), CaptureParamFileSetup(0));
    ASSERT_TRUE(parse.ok);
    EXPECT_FALSE(parse.repaired);
    ApplyParamFile(parse, g_firmwareDate);
    // Fills g_imageA from the store, so the device word checked below reflects the applied Q.
    SerializeImageA();
    const auto saved = Lines(BuildParamTextFile(CaptureParamFileSetup(0)));
    for (int b = 0; b < 4; ++b) {
        const auto& c = cases[b];
        SCOPED_TRACE(c.line);
        EXPECT_EQ(g_eqQ[0][b], c.q);
        EXPECT_EQ(g_eqQIndex[0][b], QTableIndex(c.q));
        EXPECT_EQ(FormatEqQText(g_eqQ[0][b]), c.shown);
        // Band b's Q word sits 124 bytes past the image head, two bytes per band, high byte first.
        // It holds the Q in hundredths, so 0.13 is stored as 13.
        const int q = kImageAHeadSize + 124 + 2 * b;
        EXPECT_EQ((g_imageA[q] << 8) | g_imageA[q + 1], c.word);
        EXPECT_EQ(saved[76 + b], c.saved);
    }
}

TEST_F(ParamFile, RefusedFilesApplyNothing) {
    auto lines = Lines(Golden("default_12ch.txt"));
    auto withLine = [&](int index, const std::string& text) {
        auto l = lines;
        l[index] = text;
        return FileOf(l);
    };
    auto tooMany = lines;
    // One line more than kParamFileLines.
    tooMany.push_back("0");
    std::vector<uint8_t> oversized = FileOf(lines);
    // Padding with spaces makes the file two bytes longer than kParamFileMaxBytes.
    oversized.resize(kParamFileMaxBytes + 2, 0x20);
    const struct {
        std::vector<uint8_t> bytes;
        const char* what;
    } cases[] = {
        {{}, "empty"},
        {Utf16("2"), "no line end"},
        {Utf16("2", false), "no line end, no terminator"},
        {oversized, "larger than 64 KiB"},
        {withLine(0, "3"), "version 3"},
        {withLine(0, "x"), "version without a number"},
        {withLine(5, std::string(50, '1')), "a line of 50 characters"},
        {FileOf(tooMany), "a 1992nd line"},
    };
    for (const auto& c : cases) {
        ResetAll();
        // A value the default file does not hold, so any partial apply would show.
        g_delayStep[0] = 9;
        const ParamFileParse parse = ParseParamTextFile(c.bytes, CaptureParamFileSetup(0));
        EXPECT_FALSE(parse.ok) << c.what;
        ApplyParamFile(parse, 201007); // a refused parse is never applied
        EXPECT_EQ(g_delayStep[0], 9u) << c.what;
    }
    // 49 characters are still a line.
    EXPECT_TRUE(ParseParamTextFile(withLine(5, "5" + std::string(48, ' ')), CaptureParamFileSetup(0)).ok);
}

TEST_F(ParamFile, ShortFilesApplyTheirLinesAndNeverReadPastTheEnd) {
    ResetAll();
    g_delayStep[1] = 44;
    g_link4 = 2;
    // Ends right after a carriage return, without the line feed or terminator.
    std::vector<uint8_t> bytes = Utf16("2\r\n7\r", false);
    const ParamFileParse parse = ParseParamTextFile(bytes, CaptureParamFileSetup(0));
    ASSERT_TRUE(parse.ok);
    // parse.lines counts only the lines the file held. The lines it lacks leave the store as it
    // was, as channel 1's 44 shows.
    EXPECT_EQ(parse.lines, 2);
    ApplyParamFile(parse, 201007);
    EXPECT_EQ(g_delayStep[0], 7u);
    EXPECT_EQ(g_delayStep[1], 44u);
    EXPECT_EQ(g_link4, 0) << "the steps after the walk still run";
    // An odd byte at the end is no unit.
    bytes = Utf16("2\r\n");
    // The stray byte makes the length odd.
    bytes.push_back('9');
    EXPECT_TRUE(ParseParamTextFile(bytes, CaptureParamFileSetup(0)).ok);
}

} // namespace
