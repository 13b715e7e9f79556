/*
 * Converts between the store's setup and the PC parameter text file, with one line map deciding
 * what every line holds in both directions. BuildLineMap fixes that map once. BuildParamTextFile
 * walks it, writing one decimal per line as UTF-16LE. ParseParamTextFile walks it to read each
 * line through LineParser into a staging ParamFileSetup, repairing out-of-range values and noting
 * that it did. ApplyParamFile then copies just the lines that were read into the store and runs
 * the firmware-dependent clean-up. CaptureParamFileSetup supplies the staging copy, which is why a
 * line without a number leaves the store's value in place.
 */
#include "model/param_text_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "model/channel_levels.h"
#include "model/device_info.h"
#include "model/eq_bypass.h"
#include "model/param_images.h"
#include "model/propagation.h"
#include "model/value_rules.h"

namespace {

// What one line of the file holds; the a and b fields of LineField say for which channel, band,
// group or mixer cell.
enum class Line : uint8_t {
    Version,
    Delay,
    Level,
    Master,
    EqFreq,
    EqGain,
    EqQ,
    LowType,
    LowFreq,
    LowSlope,
    HighType,
    HighFreq,
    HighSlope,
    Route,
    HiMix,
    Mix,
    LinkGroup,
    Overlay,
    PairLinks,
    ImageCWord,
    SubMask,
    DelayGroup,
};

struct LineField {
    Line kind = Line::Version;
    uint8_t a = 0; // channel, group or mixer row
    uint8_t b = 0; // band or mixer column
};

using LineMap = std::array<LineField, kParamFileLines>;

// The one line map of the file, in file order.
LineMap BuildLineMap() {
    // The map is filled strictly in call order, `line` counting up from 0, so the order of the put
    // calls below is the file format itself.
    LineMap map{};
    int line = 0;
    auto put = [&](Line kind, int a = 0, int b = 0) {
        map[line++] = {kind, static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
    };
    // Within a channel's block the bands are grouped by kind: every band's frequency, then every
    // band's gain, then every band's Q, then the six low- and high-cut lines.
    auto block = [&](int c) {
        for (Line kind : {Line::EqFreq, Line::EqGain, Line::EqQ})
            for (int b = 0; b < kBandCount; ++b)
                put(kind, c, b);
        for (Line kind :
             {Line::LowType, Line::LowFreq, Line::LowSlope, Line::HighType, Line::HighFreq, Line::HighSlope})
            put(kind, c);
    };
    // Channels from 6 on carry their delay and level lines just before their block, while channels
    // 0..5 have theirs gathered near the start of the file.
    auto channel = [&](int c) {
        put(Line::Delay, c);
        put(Line::Level, c);
        block(c);
    };
    // Rows and columns are inclusive at both ends.
    auto mixRows = [&](int first, int last, int firstColumn, int lastColumn) {
        for (int row = first; row <= last; ++row)
            for (int col = firstColumn; col <= lastColumn; ++col)
                put(Line::Mix, row, col);
    };
    put(Line::Version);
    for (int c = 0; c < 6; ++c)
        put(Line::Delay, c);
    for (int c = 0; c < 6; ++c)
        put(Line::Level, c);
    put(Line::Master);
    for (int c = 0; c < 6; ++c)
        block(c);
    channel(6);
    channel(7);
    for (int c = 0; c < kChannelCount; ++c)
        put(Line::Route, c);
    put(Line::HiMix);
    // The mixer appears in pieces between the channels: rows 0..7 after the routes, rows 8..11
    // after channels 8..11, rows 12..15 after channels 12..15, and finally columns 16..19 of every
    // row; reordering any piece shifts every later line.
    mixRows(0, 7, 0, 15);
    for (int c = 8; c < 12; ++c)
        channel(c);
    mixRows(8, 11, 0, 15);
    for (int g = 0; g < kChannelCount; ++g)
        put(Line::LinkGroup, g);
    put(Line::Overlay);
    put(Line::PairLinks);
    for (int c = 12; c < 16; ++c)
        channel(c);
    mixRows(12, 15, 0, 15);
    mixRows(0, 15, 16, 19);
    put(Line::ImageCWord);
    put(Line::SubMask);
    for (int g = 0; g < kDelayGroupCount; ++g)
        put(Line::DelayGroup, g);
    return map;
}

// Built on first use; the function-local static makes that initialisation happen once, even across
// threads.
const LineMap& TheLineMap() {
    static const LineMap map = BuildLineMap();
    return map;
}

constexpr int kLevelMax = kChGainOff;
constexpr int kPhaseBit = 0x80;

// Bit 7 of the line is the phase, so the level keeps its low seven bits in bits 0..6 and its
// higher bits move up one place. Example: level 200 (0xC8) with phase gives 0x100 | 0x80 | 0x48 =
// 456.
int EncodeLevelLine(int level, bool phase) {
    const unsigned l = static_cast<unsigned>(level);
    return static_cast<int>(((l >> 7) << 8) | (phase ? kPhaseBit : 0) | (l & 0x7F));
}

// Thirty-two characters hold any long long, and the call writes no terminator; every line ends in
// CR LF.
void AppendInt(std::string& text, long long value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    text.append(buf, r.ptr);
    text += "\r\n";
}

// Six decimals in fixed notation (1.5 becomes "1.500000"); 400 characters hold even the largest
// double written this way.
void AppendQ(std::string& text, double value) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    text.append(buf, r.ptr);
    text += "\r\n";
}

// The characters that isspace accepts in the C locale.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// A decimal integer as "%d" reads it (blanks, a sign, digits up to the first other character); none
// when the line does not begin with a number. Values are capped far outside every range.
std::optional<long long> ReadInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const std::size_t first = i;
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min(v * 10 + (s[i] - '0'), 1000000000000LL);
    if (i == first)
        return std::nullopt;
    return negative ? -v : v;
}

// A floating-point number as "%lf" reads it, in the C locale, with the text it was read from; none
// without a number.
struct NumberText {
    double value;
    std::string_view text;
};
std::optional<NumberText> ReadDouble(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    // from_chars does not accept a leading '+', so one is stepped over, unless a '-' follows, so
    // that "+-1" still fails.
    if (i < s.size() && s[i] == '+' && i + 1 < s.size() && s[i + 1] != '-')
        ++i;
    double v = 0;
    // from_chars ignores the locale, so only '.' is ever a decimal point. The text span returned
    // lets the Q be rounded from the digits as typed rather than from the binary value.
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc())
        return std::nullopt;
    return NumberText{v, s.substr(i, static_cast<std::size_t>(r.ptr - (s.data() + i)))};
}

// Both bounds are inside the range.
bool Outside(long long v, long long lo, long long hi) {
    return v < lo || v > hi;
}

// Writes each line into the staging setup; `repaired` only ever goes from false to true, so it
// tells whether any line of the file needed repair.
class LineParser {
  public:
    explicit LineParser(ParamFileSetup& s) : m_s(s) {}
    bool repaired = false;

    // False when the line makes the whole file unusable.
    bool Apply(int index, std::string_view text) {
        // An index past the map is a 1992nd line, which refuses the file.
        if (index >= kParamFileLines)
            return false;
        const LineField f = TheLineMap()[index];
        // A version line without a number gives none, which differs from 2, so it refuses the file
        // as well.
        if (f.kind == Line::Version)
            return ReadInt(text) == kParamFileVersion;
        if (f.kind == Line::EqQ) {
            const auto q = ReadDouble(text);
            if (!q) {
                repaired = true; // keeps the current value
                return true;
            }
            // On the device's grid by the typed Q's rule, so that store, text and device word agree.
            const double value = q->value;
            // A value that is not finite or lies outside 0.1..10 becomes the default Q and counts
            // as repaired; any other value is rounded to hundredths by QHundredths from its text.
            m_s.eqQ[f.a][f.b] = !std::isfinite(value) || value < 0.1 || value > 10.0
                                    ? Repair(kDefaultQ)
                                    : QHundredths(q->text) / 100.0;
            return true;
        }
        // A line with no number keeps the staging value and is repaired, but the file is still
        // accepted.
        const auto v = ReadInt(text);
        if (!v) {
            repaired = true;
            return true;
        }
        ApplyInt(f, *v);
        return true;
    }

  private:
    // Lets a conditional expression both mark the repair and yield the replacement value.
    template <class T> T Repair(T value) {
        repaired = true;
        return value;
    }

    void ApplyInt(const LineField& f, long long v) {
        const int c = f.a;
        switch (f.kind) {
        case Line::Delay:
            // The allowed delay range is whatever g_delayStepCount holds at the moment of parsing.
            m_s.delayStep[c] =
                static_cast<uint32_t>(Outside(v, 0, g_delayStepCount.load() - 1) ? Repair(0LL) : v);
            break;
        case Line::Level: {
            if (v < 0) { // no bit of it means anything
                repaired = true;
                break;
            }
            // The inverse of EncodeLevelLine: 456 gives (1 << 7) | 0x48 = 200 with the phase bit
            // set.
            const long long level = ((v >> 8) << 7) | (v & 0x7F);
            // The phase bit is taken before the level check, so a line whose level is refused
            // still sets or clears the phase.
            m_s.phaseBits = (v & kPhaseBit) ? (m_s.phaseBits | (1 << c)) : (m_s.phaseBits & ~(1 << c));
            if (level > kLevelMax)
                repaired = true; // the channel keeps its level: a repair never makes it louder
            else
                m_s.chGain[c] = static_cast<int>(level);
            break;
        }
        case Line::Master:
            m_s.masterAtten = static_cast<int>(Outside(v, 0, kMasterAttenOff) ? Repair(kMasterAttenOff) : v);
            break;
        case Line::EqFreq:
            m_s.eqFreq[c][f.b] =
                static_cast<int>(Outside(v, kFreqMin, kFreqMax) ? Repair(kDefaultEqFreq[f.b]) : v);
            break;
        case Line::EqGain:
            m_s.eqGain[c][f.b] = static_cast<int>(Outside(v, 0, kEqGainMax) ? Repair(kEqGainFlat) : v);
            break;
        case Line::LowType:
            m_s.lowCutType[c] = static_cast<int>(Outside(v, 0, 2) ? Repair(0) : v);
            break;
        case Line::HighType:
            m_s.highCutType[c] = static_cast<int>(Outside(v, 0, 2) ? Repair(0) : v);
            break;
        case Line::LowFreq:
            m_s.lowCutFreq[c] = static_cast<int>(Outside(v, kFreqMin, kFreqMax) ? Repair(kFreqMin) : v);
            break;
        case Line::HighFreq:
            m_s.highCutFreq[c] = static_cast<int>(Outside(v, kFreqMin, kFreqMax) ? Repair(kFreqMax) : v);
            break;
        case Line::LowSlope:
            m_s.lowCutSlope[c] = static_cast<int>(Outside(v, 0, kSlopeOff) ? Repair(kSlopeOff) : v);
            break;
        case Line::HighSlope:
            m_s.highCutSlope[c] = static_cast<int>(Outside(v, 0, kSlopeOff) ? Repair(kSlopeOff) : v);
            break;
        case Line::Route:
            // No range check is made; only the low 32 bits are kept, so the "-1" that a full mask
            // is written as reads back as 0xFFFFFFFF.
            m_s.routeMask[c] = static_cast<uint32_t>(v);
            break;
        case Line::HiMix: {
            // Bit 7 switches the mixer on and bits 0..6 give its attenuation; higher bits are
            // ignored. Example: 133 (0x85) means on with attenuation 5.
            if (v < 0) {
                repaired = true;
                break;
            }
            m_s.hiMixOn = (v & 0x80) ? 1 : 0;
            const int atten = static_cast<int>(v & 0x7F);
            m_s.hiMixAtten = atten > kMixGainOff ? Repair(kMixGainOff) : atten;
            break;
        }
        case Line::Mix:
            m_s.mixGain[c][f.b] = static_cast<int>(Outside(v, 0, kMixGainOff) ? Repair(kMixGainOff) : v);
            break;
        case Line::LinkGroup:
            // The value is cut to 32 bits before it is stored as an int.
            m_s.linkGroups[c] = static_cast<int>(static_cast<uint32_t>(v));
            break;
        case Line::Overlay:
            m_s.overlayMask = static_cast<uint16_t>(v);
            break;
        case Line::PairLinks:
            // Bit k sets pair k to 1 and a clear bit sets it to 0; bits from kPairCount up are
            // ignored.
            for (int k = 0; k < kPairCount; ++k)
                m_s.linkPair[k] = static_cast<int>((v >> k) & 1);
            break;
        case Line::ImageCWord:
            m_s.imageCWord = static_cast<uint16_t>(v);
            break;
        case Line::SubMask:
            m_s.subwooferMask = static_cast<uint16_t>(v);
            break;
        case Line::DelayGroup:
            m_s.delayGroup[c] = static_cast<uint16_t>(v);
            break;
        // Both kinds are fully handled in Apply and never reach this switch.
        case Line::Version:
        case Line::EqQ:
            break;
        }
    }

    ParamFileSetup& m_s;
};

// Bit k set when pair k is linked (flag 1).
int PairLinkBits(const int (&linkPair)[kPairCount]) {
    // Only the flag value 1 sets a bit, so any other stored value is written as unlinked.
    int bits = 0;
    for (int k = 0; k < kPairCount; ++k) {
        if (linkPair[k] == 1)
            bits |= 1 << k;
    }
    return bits;
}

} // namespace

// The same copy serves as the input to BuildParamTextFile and as the staging base that
// ParseParamTextFile starts from.
ParamFileSetup CaptureParamFileSetup(uint16_t overlayMask) {
    ParamFileSetup s{};
    for (int c = 0; c < kChannelCount; ++c) {
        s.delayStep[c] = g_delayStep[c];
        s.chGain[c] = g_chGain[c];
        for (int b = 0; b < kBandCount; ++b) {
            s.eqFreq[c][b] = g_eqFreq[c][b];
            s.eqGain[c][b] = g_eqGain[c][b];
            s.eqQ[c][b] = g_eqQ[c][b];
        }
        s.lowCutType[c] = g_lowCutType[c];
        s.lowCutFreq[c] = g_lowCutFreq[c];
        s.lowCutSlope[c] = g_lowCutSlope[c];
        s.highCutType[c] = g_highCutType[c];
        s.highCutFreq[c] = g_highCutFreq[c];
        s.highCutSlope[c] = g_highCutSlope[c];
        s.routeMask[c] = g_routeMask[c];
        for (int k = 0; k < kMixColumnCount; ++k)
            s.mixGain[c][k] = g_mixGain[c][k];
        s.linkGroups[c] = g_linkGroups[c];
    }
    s.phaseBits = g_phaseBits;
    s.masterAtten = g_masterAtten;
    s.hiMixAtten = g_hiMixAtten;
    s.hiMixOn = g_hiMixOn;
    s.overlayMask = overlayMask;
    for (int k = 0; k < kPairCount; ++k)
        s.linkPair[k] = g_linkPair[k];
    s.imageCWord = g_imageCWord;
    s.subwooferMask = g_subwooferMask;
    for (int g = 0; g < kDelayGroupCount; ++g)
        s.delayGroup[g] = g_delayGroup[g];
    return s;
}

std::vector<uint8_t> BuildParamTextFile(const ParamFileSetup& s) {
    std::string text;
    text.reserve(kParamFileLines * 8);
    // One number per map entry, so the text always has all 1991 lines.
    for (const LineField& f : TheLineMap()) {
        const int c = f.a;
        switch (f.kind) {
        case Line::Version:
            AppendInt(text, kParamFileVersion);
            break;
        case Line::Delay:
            AppendInt(text, s.delayStep[c]);
            break;
        case Line::Level:
            AppendInt(text, EncodeLevelLine(s.chGain[c], (s.phaseBits >> c) & 1));
            break;
        case Line::Master:
            AppendInt(text, s.masterAtten);
            break;
        case Line::EqFreq:
            AppendInt(text, s.eqFreq[c][f.b]);
            break;
        case Line::EqGain:
            AppendInt(text, s.eqGain[c][f.b]);
            break;
        case Line::EqQ:
            AppendQ(text, s.eqQ[c][f.b]);
            break;
        case Line::LowType:
            AppendInt(text, s.lowCutType[c]);
            break;
        case Line::LowFreq:
            AppendInt(text, s.lowCutFreq[c]);
            break;
        case Line::LowSlope:
            AppendInt(text, s.lowCutSlope[c]);
            break;
        case Line::HighType:
            AppendInt(text, s.highCutType[c]);
            break;
        case Line::HighFreq:
            AppendInt(text, s.highCutFreq[c]);
            break;
        case Line::HighSlope:
            AppendInt(text, s.highCutSlope[c]);
            break;
        case Line::Route:
            // "%d" of the mask word, as the file has always held it.
            AppendInt(text, static_cast<int32_t>(s.routeMask[c]));
            break;
        case Line::HiMix:
            AppendInt(text, s.hiMixAtten + (s.hiMixOn == 1 ? 0x80 : 0));
            break;
        case Line::Mix:
            AppendInt(text, s.mixGain[c][f.b]);
            break;
        case Line::LinkGroup:
            AppendInt(text, s.linkGroups[c]);
            break;
        case Line::Overlay:
            AppendInt(text, s.overlayMask);
            break;
        case Line::PairLinks:
            AppendInt(text, PairLinkBits(s.linkPair));
            break;
        case Line::ImageCWord:
            AppendInt(text, s.imageCWord);
            break;
        case Line::SubMask:
            AppendInt(text, s.subwooferMask);
            break;
        case Line::DelayGroup:
            AppendInt(text, s.delayGroup[c]);
            break;
        }
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2 + 2);
    // The text is ASCII only, so each character becomes one UTF-16LE unit: the character, then a
    // zero high byte.
    for (char ch : text) {
        bytes.push_back(static_cast<uint8_t>(ch));
        bytes.push_back(0);
    }
    // The closing NUL unit.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

ParamFileParse ParseParamTextFile(std::span<const uint8_t> bytes, const ParamFileSetup& current) {
    ParamFileParse result;
    // Starting from `current` means a refused parse still returns a complete setup; ok stays
    // false, so none of it may be applied.
    result.setup = current;
    if (bytes.empty() || bytes.size() > kParamFileMaxBytes)
        return result;
    // UTF-16LE units up to the first NUL unit; a lone last byte is no unit.
    const std::size_t unitCount = bytes.size() / 2;
    // Little-endian: the low byte comes first.
    auto unit = [&](std::size_t i) { return static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    std::size_t end = 0;
    // Reading stops at the first NUL unit, or at the end of the bytes if there is none; anything
    // after that NUL is ignored.
    while (end < unitCount && unit(end) != 0)
        ++end;

    LineParser parser(result.setup);
    std::string line;
    int index = 0;
    bool sawLineEnd = false;
    for (std::size_t i = 0; i < end; ++i) {
        const uint16_t u = unit(i);
        // Only CR ends a line. A lone LF stays in the line, where the readers skip it as a blank
        // or stop at it, and any text after the last CR is never applied.
        if (u == '\r') {
            sawLineEnd = true;
            // Apply refuses on a wrong version or a 1992nd line; the lines staged so far stay in
            // result.setup, but ok stays false.
            if (!parser.Apply(index, line))
                return result;
            ++index;
            line.clear();
            if (i + 1 < end && unit(i + 1) == '\n')
                ++i; // never past the end of the text
            continue;
        }
        // Only the low byte of each unit is kept.
        line.push_back(static_cast<char>(u & 0xFF));
        // A line is refused once it reaches 50 characters, even before its CR is seen.
        if (line.size() > static_cast<std::size_t>(kParamFileMaxLineChars))
            return result;
    }
    // Without a single CR not even the version line has been checked, so the file is refused.
    if (!sawLineEnd)
        return result;
    result.ok = true;
    result.repaired = parser.repaired;
    // The number of CR-terminated lines read; 1 means the version line alone.
    result.lines = index;
    return result;
}

ParamFileApplied ApplyParamFile(const ParamFileParse& parse, int firmwareDate) {
    ParamFileApplied applied;
    if (!parse.ok)
        return applied;
    const ParamFileSetup& s = parse.setup;
    const LineMap& map = TheLineMap();
    uint16_t eqLoaded = 0;
    for (int line = 1; line < parse.lines; ++line) {
        const LineField f = map[line];
        const int c = f.a;
        switch (f.kind) {
        case Line::Version:
            break;
        case Line::Delay:
            SetChannelDelay(c, s.delayStep[c]);
            break;
        case Line::Level:
            // Only channel c's phase bit is replaced; the other channels keep theirs.
            g_phaseBits = (g_phaseBits & ~(1 << c)) | (s.phaseBits & (1 << c));
            g_chGain[c] = s.chGain[c];
            MuteBitFollowsLevel(c);
            break;
        case Line::Master:
            SetMasterAtten(s.masterAtten);
            break;
        case Line::EqFreq:
            g_eqFreq[c][f.b] = s.eqFreq[c][f.b];
            // One bit per channel for which any equaliser line was applied; ForgetKeptGains uses
            // it below.
            eqLoaded |= static_cast<uint16_t>(1u << c);
            break;
        case Line::EqGain:
            g_eqGain[c][f.b] = s.eqGain[c][f.b];
            eqLoaded |= static_cast<uint16_t>(1u << c);
            break;
        case Line::EqQ:
            g_eqQ[c][f.b] = s.eqQ[c][f.b];
            // The table index is kept beside the Q so that the two stay in step.
            g_eqQIndex[c][f.b] = QTableIndex(s.eqQ[c][f.b]);
            eqLoaded |= static_cast<uint16_t>(1u << c);
            break;
        case Line::LowType:
            g_lowCutType[c] = s.lowCutType[c];
            break;
        case Line::LowFreq:
            g_lowCutFreq[c] = s.lowCutFreq[c];
            break;
        case Line::LowSlope:
            g_lowCutSlope[c] = s.lowCutSlope[c];
            break;
        case Line::HighType:
            g_highCutType[c] = s.highCutType[c];
            break;
        case Line::HighFreq:
            g_highCutFreq[c] = s.highCutFreq[c];
            break;
        case Line::HighSlope:
            g_highCutSlope[c] = s.highCutSlope[c];
            break;
        case Line::Route:
            // Only a mask that actually differs is reported, so that the window refreshes only
            // those outputs.
            if (g_routeMask[c] != s.routeMask[c]) {
                g_routeMask[c] = s.routeMask[c];
                applied.routeChanged |= static_cast<uint16_t>(1u << c);
            }
            break;
        case Line::HiMix:
            // Compared as == 1 on both sides, so any other value counts as off.
            applied.hiMixOnChanged = (g_hiMixOn == 1) != (s.hiMixOn == 1);
            g_hiMixOn = s.hiMixOn;
            g_hiMixAtten = s.hiMixAtten;
            break;
        case Line::Mix:
            g_mixGain[c][f.b] = s.mixGain[c][f.b];
            break;
        case Line::LinkGroup:
            g_linkGroups[c] = s.linkGroups[c];
            break;
        case Line::Overlay:
            // The overlay belongs to the response view and is not stored here; it is handed back
            // for the caller to set.
            applied.overlaySet = true;
            applied.overlayMask = s.overlayMask;
            break;
        case Line::PairLinks:
            for (int k = 0; k < kPairCount; ++k)
                g_linkPair[k] = s.linkPair[k];
            break;
        case Line::ImageCWord:
            g_imageCWord = s.imageCWord;
            break;
        case Line::SubMask:
            g_subwooferMask = s.subwooferMask;
            break;
        case Line::DelayGroup:
            g_delayGroup[c] = s.delayGroup[c];
            break;
        }
    }
    // This runs after the loop, so that it sees every equaliser line that was applied.
    ForgetKeptGains(eqLoaded);
    g_link4 = 0;
    // This runs after the loop, so it overrides whatever link and overlay values the file itself
    // held.
    if (firmwareDate < 190821) {
        DissolveAllLinks();
        applied.overlaySet = true;
        applied.overlayMask = 0;
    }
    // Likewise, this overrides the image C word, subwoofer mask and delay groups the file held.
    if (firmwareDate < 201007)
        ResetImageCState();
    return applied;
}
