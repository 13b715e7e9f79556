/*
 * Turns typed text into stored channel values, steps those values by key and wheel, and writes
 * them back as text, all on the shared model arrays. Parsing goes through a shape check
 * (DigitStringAcceptable) and a locale-free number reader (LeadingNumber) built on std::from_chars
 * and std::to_chars. Only a changed value is stored, and it is then handed to the propagation
 * functions so that linked channels and level followers follow. A Q is kept both as a double and
 * as an index into kQTable, and the Q edit and Q stepping paths update both. Delay steps convert
 * to display units through DelayInUnit, and ParseDelayText inverts that by binary search.
 */
#include "model/value_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "model/channel_levels.h"
#include "model/device_info.h"
#include "model/eq_bypass.h"
#include "model/propagation.h"

// Ascending order is required: QTableIndex searches it with lower_bound, and StepEqQByKey walks it
// by index.
const double kQTable[kQTableSize] = {
    0.1,  0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18, 0.19, 0.2,  0.21, 0.22, 0.23, 0.24, 0.25,
    0.26, 0.27, 0.28, 0.29, 0.3,  0.32, 0.34, 0.36, 0.38, 0.4,  0.42, 0.44, 0.46, 0.48, 0.5,  0.54,
    0.58, 0.62, 0.66, 0.7,  0.74, 0.78, 0.82, 0.86, 0.9,  0.95, 1,    1.05, 1.1,  1.15, 1.2,  1.25,
    1.3,  1.35, 1.41, 1.45, 1.5,  1.56, 1.62, 1.68, 1.74, 1.8,  1.86, 1.92, 1.98, 2.04, 2.1,  2.18,
    2.26, 2.34, 2.42, 2.5,  2.58, 2.66, 2.74, 2.82, 2.9,  2.98, 3.06, 3.14, 3.22, 3.3,  3.38, 3.46,
    3.54, 3.62, 3.7,  3.82, 3.94, 4.06, 4.18, 4.32, 4.42, 4.54, 4.66, 4.78, 4.9,  5.2,  5.4,  5.6,
    5.8,  6,    6.2,  6.4,  6.6,  6.8,  7,    7.2,  7.4,  7.6,  7.8,  8,    8.5,  9,    9.5,  10};

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool EqualsOffIgnoringCase(std::string_view s) {
    return s.size() == 3 && (s[0] == 'O' || s[0] == 'o') && (s[1] == 'F' || s[1] == 'f') &&
           (s[2] == 'F' || s[2] == 'f');
}

// The longest leading decimal number (digits, optional point, digits), as the C library reads it;
// an empty or non-numeric start gives 0. Locale-independent.
double LeadingNumber(std::string_view s) {
    // Reading stops at a second point or at any other character: "1.5.2" reads as 1.5, and "12ab"
    // as 12.
    std::size_t end = 0;
    while (end < s.size() && IsDigit(s[end]))
        ++end;
    if (end < s.size() && s[end] == '.') {
        ++end;
        while (end < s.size() && IsDigit(s[end]))
            ++end;
    }
    double value = 0.0;
    // An empty prefix or a lone point returns 0 before from_chars is called.
    if (end == 0 || (end == 1 && s[0] == '.'))
        return 0.0;
    std::from_chars(s.data(), s.data() + end, value, std::chars_format::fixed);
    return value;
}

// Fixed notation with exactly the given number of decimals and no locale: 1.5 with 3 decimals
// gives "1.500".
std::string FixedText(double value, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string IntText(long long value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// "-" and the text, appended: GCC 12 warns falsely (-Wrestrict) on "-" + std::string.
std::string Negated(const std::string& text) {
    std::string out(1, '-');
    out += text;
    return out;
}

// The shape check shared by band gain, level and Q texts: only digits and '.', the last point not
// first, at most two digits before a point, and those two digits not above limit. With needDigit,
// a text without any digit is refused (it would otherwise read as 0).
bool DigitStringAcceptable(std::string_view digits, int limit, bool needDigit) {
    bool anyDigit = false;
    for (char ch : digits) {
        if (IsDigit(ch))
            anyDigit = true;
        else if (ch != '.')
            return false;
    }
    if (needDigit && !anyDigit)
        return false;
    const std::size_t n = digits.size();
    const std::size_t d = digits.rfind('.');
    const bool hasPoint = d != std::string_view::npos;
    if (hasPoint && d == 0)
        return false;
    // The two leading digits are compared with limit only in the forms "dd" and "dd.": with limit
    // 15, "16" and "16." are refused.
    if ((n == 2 && !hasPoint) || (n == 3 && hasPoint && d == 2)) {
        if (!IsDigit(digits[0]) || !IsDigit(digits[1]))
            return false;
        if ((digits[0] - '0') * 10 + (digits[1] - '0') > limit)
            return false;
    }
    // Longer texts need a point within the first three characters: "1234" and "100.5" are refused,
    // while "1.25" passes.
    if (n > 3 && (!hasPoint || d > 2))
        return false;
    return true;
}

// A typed text split into sign and digit string, only the first five characters counting.
struct SignedText {
    bool negative;
    std::string_view digits;
};
// Only the first five characters count, sign included, so "-12.345" is read as negative "12.3".
SignedText SplitSign(const std::string& text) {
    std::string_view t(text);
    t = t.substr(0, 5);
    if (!t.empty() && t[0] == '-')
        return {true, t.substr(1)};
    return {false, t};
}

// Rounds a delay to what "%.3lf" shows, read back.
double ShownDelay(uint32_t step) {
    const std::string text = FixedText(SamplesToDelayUnits(step, false), 3);
    return LeadingNumber(text);
}

// 0 when the step count is 0 or less, so the search and step ranges never go negative.
int DelayStepLimit() {
    const int count = g_delayStepCount;
    return count > 0 ? count - 1 : 0;
}

// Accepts "OFF" in any case, "0", "-d", and "-dd" below 60, each cut at a 'd'; the cell stores the
// attenuation without its sign. For example, "-12" stores 12, "-60" is refused, and "-5dB" is
// longer than three characters and stores nothing.
int ApplyMixCellText(const std::string& text, int channel, int inputBit) {
    if (text.size() > 3)
        return 1; // caller refreshes the cell from the store
    std::string_view t(text);
    // Cutting at the first 'd' makes "0dB" read as "0"; a text without a 'd' stays whole.
    t = t.substr(0, t.find('d'));
    const int col = InputBitToMixColumn(inputBit);
    int& cell = g_mixGain[channel][col];
    int value;
    if (EqualsOffIgnoringCase(t)) {
        value = kMixGainOff;
    } else if (t.size() == 3 && t[0] == '-' && IsDigit(t[1]) && IsDigit(t[2])) {
        value = (t[1] - '0') * 10 + (t[2] - '0');
        if (value >= 60)
            return 0;
    } else if (t.size() == 2 && t[0] == '-' && IsDigit(t[1])) {
        value = t[1] - '0';
    } else if (t == "0") {
        value = 0;
    } else {
        return 0;
    }
    // An unchanged cell reports 0, like a refused text.
    if (cell == value)
        return 0;
    cell = value;
    return 1;
}

} // namespace

// lower_bound on the ascending table: 4.32 finds its own entry, 4.33 goes up to 4.42, and anything
// below 0.1 gives 0.
int QTableIndex(double q) {
    const double* it = std::lower_bound(kQTable, kQTable + kQTableSize, q);
    if (it == kQTable + kQTableSize)
        return kQTableSize - 1;
    return static_cast<int>(it - kQTable);
}

// Rounding instead of truncating, because q * 100 of a stored double can land just below the whole
// number.
int QWord(double q) {
    return static_cast<int>(std::lround(q * 100.0));
}

// Reads the whole digits, the fraction digits and an optional exponent, then adds each digit's
// worth in hundredths; a digit's place is 2 plus its power of ten plus the exponent. Trace
// "1.25e-1": the 1 has place 1, the 2 place 0 and the 5 place -1, so 10 + 2 = 12, rounded up by
// the 5 to 13.
int QHundredths(std::string_view text) {
    constexpr long long kCap = 1'000'000'000; // far above any Q; callers refuse it
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::string_view whole = text.substr(0, i);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t first = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        fraction = text.substr(first, i - first);
    }
    if (whole.empty() && fraction.empty())
        return 0;
    long long exponent = 0;
    // An exponent is read only when a character follows the 'e'. Its magnitude saturates at
    // 100000, so a long exponent cannot overflow.
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool negative = text[j] == '-';
        if (text[j] == '+' || text[j] == '-')
            ++j;
        for (; j < text.size() && IsDigit(text[j]); ++j)
            exponent = std::min(exponent * 10 + (text[j] - '0'), 100'000LL);
        if (negative)
            exponent = -exponent;
    }
    // Digit k of whole and fraction together stands for 10^place hundredths.
    const long long digits = static_cast<long long>(whole.size() + fraction.size());
    long long hundredths = 0;
    for (long long k = 0; k < digits; ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        const int d = (at < whole.size() ? whole[at] : fraction[at - whole.size()]) - '0';
        // Example "0.145": places 2, 1, 0 and -1 for the digits 0, 1, 4 and 5; the zero adds
        // nothing, 10 + 4 = 14, and the 5 rounds that to 15.
        const long long place = static_cast<long long>(whole.size()) - 1 - k + exponent + 2;
        // Only the first digit below the hundredths is looked at: "0.1449" gives 14, because its
        // thousandths digit is 4.
        if (place < 0) {
            if (place == -1 && d >= 5)
                ++hundredths; // the thousandths digit decides, half up
            break;
        }
        if (d == 0)
            continue;
        // A nonzero digit worth 10^10 hundredths or more returns kCap at once; the running sum is
        // capped as well.
        if (place > 9)
            return static_cast<int>(kCap);
        long long value = d;
        for (long long p = 0; p < place; ++p)
            value *= 10;
        hundredths = std::min(hundredths + value, kCap);
    }
    return static_cast<int>(hundredths);
}

int ApplyFrequencyEdit(const std::string& text, int band, int kind) {
    long long v = 0;
    for (char ch : text) {
        if (!IsDigit(ch))
            return 0;
        v = v * 10 + (ch - '0');
        // Saturating keeps v from overflowing on a long digit string.
        if (v > kFreqMax)
            v = kFreqMax + 1; // any longer number is out of range anyway
    }
    if (v < kFreqMin || v > kFreqMax)
        return 0;
    const int c = g_curChannel;
    int& target = kind == 1 ? g_lowCutFreq[c] : kind == 2 ? g_highCutFreq[c] : g_eqFreq[c][band];
    if (target == v)
        return 0;
    target = static_cast<int>(v);
    // The copy runs after the current channel has stored the value, and goes only to the same kind
    // of value in the linked set.
    if (kind == 1)
        CopyLowCutToLinked();
    else if (kind == 2)
        CopyHighCutToLinked();
    else
        CopyEqFreqToLinked(band);
    return 1;
}

int ApplyEqGainEdit(int band, const std::string& text, bool typed) {
    const SignedText t = SplitSign(text);
    if (!DigitStringAcceptable(t.digits, 15, true))
        return 0;
    // Works in tenths of a dB: "7.5" gives 75, so raw is 150 - 75 = 75 for a boost and 75 + 150 =
    // 225 for "-7.5".
    const double v = LeadingNumber(t.digits) * 10.0;
    // "15.5" passes the shape check but gives 155 here, and is refused.
    if (v > 150.0)
        return 0;
    int raw = t.negative ? static_cast<int>(std::trunc(v + 150.0)) : 150 - static_cast<int>(std::trunc(v));
    raw = std::min(raw, kEqGainMax);
    const bool changed = SetBandGain(g_curChannel, band, raw);
    if (typed) {
        // A changed gain is copied to the linked set by the caller, which forgets there too; an
        // unchanged one is not copied, so the set forgets here.
        const uint16_t linked = GetLinkedChannels();
        for (int c = 0; c < kChannelCount; ++c) {
            if (linked & (1u << c))
                ForgetKeptGain(c, band);
        }
    }
    return changed ? 1 : 0;
}

bool ApplyEqQEdit(int band, const std::string& text) {
    const std::string_view t = std::string_view(text).substr(0, 5);
    if (!DigitStringAcceptable(t, 10, false))
        return false;
    const double typed = LeadingNumber(t);
    // The range is checked on the plain reading, but the stored value is the half-up hundredths:
    // "0.105" passes as 0.105 and is stored as 0.11.
    if (typed < 0.1 || typed > 10.0)
        return false;
    const double q = QHundredths(t) / 100.0;
    const int c = g_curChannel;
    if (q == g_eqQ[c][band])
        return false;
    g_eqQ[c][band] = q;
    g_eqQIndex[c][band] = QTableIndex(q);
    return true;
}

int ParseDelayText(uint32_t* step, std::string& text, bool flag) {
    // Units 1 and 2 count eight characters; other units count six.
    const std::size_t counted = (g_delayUnit == 1 || g_delayUnit == 2) ? 8 : 6;
    const std::string_view t = std::string_view(text).substr(0, counted);
    for (char ch : t) {
        if (!IsDigit(ch) && ch != '.')
            return 0;
    }
    const double wanted = LeadingNumber(t);
    // The shown values grow with the step: find the first one not below the wanted value.
    uint32_t lo = 0;
    uint32_t hi = static_cast<uint32_t>(DelayStepLimit());
    // A wanted value above the last shown delay lands on the last step.
    if (ShownDelay(hi) < wanted) {
        lo = hi;
    } else {
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (ShownDelay(mid) < wanted)
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    *step = lo;
    // The text is rewritten from the chosen step. In unit 0, steps 1 and 2 show 0.021 and 0.042,
    // so typing 0.03 gives step 2 and the text "0.042".
    FormatDelayText(*step, text, flag);
    return 1;
}

int ApplyGainEdit(const std::string& text, int channel, int inputBit) {
    if (inputBit != 0)
        return ApplyMixCellText(text, channel, inputBit);
    int raw;
    // OFF is compared on the whole text, so only exactly three characters can match.
    if (EqualsOffIgnoringCase(text)) {
        if (g_chGain[channel] == kChGainOff)
            return 0;
        raw = kChGainOff;
    } else {
        const SignedText t = SplitSign(text);
        if (!DigitStringAcceptable(t.digits, 60, true))
            return 0;
        const double v = LeadingNumber(t.digits) * 10.0;
        // Levels are attenuation only: a positive nonzero number is refused, while "0" and "-0"
        // are accepted.
        if (!t.negative && v > 0.0)
            return 0;
        if (t.negative && v > 600.0)
            return 0;
        // The stored value is the attenuation in tenths, without its sign: "-12.5" gives 125.
        raw = static_cast<int>(std::trunc(v));
        if (raw == g_chGain[channel])
            return 0;
    }
    g_chGain[channel] = raw;
    CopyChannelGainToFollowers(channel);
    return 1;
}

// Inverse of ApplyEqGainEdit's mapping: at or below kEqGainFlat the text is positive, above it
// negative. The decimal is built from integer tenths, so no floating-point rounding happens.
void FormatEqGainText(std::string& out, int band) {
    const int raw = g_eqGain[g_curChannel][band];
    if (raw > kEqGainMax)
        return;
    if (raw <= kEqGainFlat) {
        const int v = kEqGainFlat - raw;
        out = IntText(v / 10) + "." + IntText(v % 10);
    } else {
        const int v = raw - kEqGainFlat;
        out = Negated(IntText(v / 10) + "." + IntText(v % 10));
    }
}

std::string MasterVolumeText(int atten) {
    return atten < kMasterAttenOff ? IntText(-atten) + "dB" : "OFF";
}

void FormatMasterVolumeText(std::string& out) {
    out = MasterVolumeText(g_masterAtten);
}

// Any raw value other than 0 and kChGainOff is shown as minus its tenths: 125 becomes "-12.5dB".
std::string ChannelGainText(int raw) {
    if (raw == 0)
        return "0.0dB";
    if (raw == kChGainOff)
        return "OFF";
    return Negated(FixedText(static_cast<double>(static_cast<float>(raw) / 10.0f), 1) + "dB");
}

void FormatChannelGainText(std::string& out, int channel) {
    out = ChannelGainText(g_chGain[channel]);
}

void FormatMixGainText(std::string& out, int channel, int inputBit) {
    const int v = GetMixGain(channel, inputBit);
    // kMixGainOff itself is still shown as a number; values outside 0..kMixGainOff clear the text.
    if (v == 0)
        out = "0dB";
    else if (v > 0 && v <= kMixGainOff)
        out = Negated(IntText(v) + "dB");
    else
        out.clear();
}

void FormatDelayText(uint32_t step, std::string& out, bool flag) {
    out = FixedText(SamplesToDelayUnits(step, flag), 3);
}

std::string DelayText(uint32_t step, int unit) {
    return FixedText(DelayInUnit(step, unit), 3);
}

std::string FormatEqQText(double q) {
    return FixedText(q, 2);
}

double SamplesToDelayUnits(uint32_t step, bool /*flag*/) {
    return DelayInUnit(step, g_delayUnit);
}

double DelayInUnit(uint32_t step, int unit) {
    const uint32_t scaled = step * 1000u; // 32-bit unsigned, as the device tool computes it
    // Converts to whole microseconds, rounded half up: step 1 is 20.83 us and becomes 21, and step
    // 48 becomes exactly 1000 us, which is 34 in unit 1.
    const double us = std::trunc(scaled / 48.0 + 0.5);
    const double ms = us / 1000.0;
    if (unit == 2)
        return ms * 34 / 2.54;
    if (unit != 0)
        return ms * 34;
    return ms;
}

// The limit tests read the stored index, but the new value starts from the clamped one, so an
// index outside the table steps back into it. Other returns 1 and changes nothing.
int StepEqQByKey(StepDirection dir, int band) {
    const int c = g_curChannel;
    int index = std::clamp(g_eqQIndex[c][band], 0, kQTableSize - 1);
    if (dir == StepDirection::Up) {
        if (g_eqQIndex[c][band] >= kQTableSize - 1)
            return 0;
        ++index;
    } else if (dir == StepDirection::Down) {
        if (g_eqQIndex[c][band] <= 0)
            return 0;
        --index;
    } else {
        return 1;
    }
    g_eqQIndex[c][band] = index;
    g_eqQ[c][band] = kQTable[index];
    return 1;
}

// Any delta other than exactly +120 or -120, including several notches at once, changes nothing.
bool StepEqQByWheel(short delta, int band) {
    if (delta == 120)
        return StepEqQByKey(StepDirection::Up, band) != 0;
    if (delta == -120)
        return StepEqQByKey(StepDirection::Down, band) != 0;
    return false;
}

// Down adds one tenth of attenuation, moving toward OFF; Up subtracts one, moving toward 0. A
// mixer cell is never copied to followers, and Other still returns 1.
int StepGainByKey(StepDirection dir, int channel, int inputBit) {
    if (inputBit != 0) {
        int& cell = g_mixGain[channel][InputBitToMixColumn(inputBit)];
        if (dir == StepDirection::Down) {
            if (cell >= kMixGainOff)
                return 0;
            ++cell;
        } else if (dir == StepDirection::Up) {
            if (cell <= 0)
                return 0;
            --cell;
        }
        return 1;
    }
    int& raw = g_chGain[channel];
    if (dir == StepDirection::Down) {
        if (raw >= kChGainOff)
            return 0;
        ++raw;
    } else if (dir == StepDirection::Up) {
        if (raw <= 0)
            return 0;
        --raw;
    }
    CopyChannelGainToFollowers(channel);
    return 1;
}

int StepDelayByKey(StepDirection dir, uint32_t* step) {
    const uint32_t last = static_cast<uint32_t>(DelayStepLimit());
    if (dir == StepDirection::Up) {
        if (*step == last)
            return 0;
        *step = *step > last ? last : *step + 1;
        return 1;
    }
    if (dir == StepDirection::Down) {
        if (*step > last) {
            *step = last; // a value from the device beyond the range comes back into it
            return 1;
        }
        if (*step == 0)
            return 0;
        --*step;
        return 1;
    }
    // Other changes nothing but still returns 1.
    return 1;
}

bool StepMasterAttenByKey(StepDirection dir) {
    if (dir == StepDirection::Down && g_masterAtten < kMasterAttenOff)
        SetMasterAtten(g_masterAtten + 1, MasterMute::FollowsAtKeyUp);
    else if (dir == StepDirection::Up && g_masterAtten > 0)
        SetMasterAtten(g_masterAtten - 1, MasterMute::FollowsAtKeyUp);
    else
        return false;
    return true;
}

// The position is passed to SetBandGain as given, and the copy to the linked set runs whether or
// not the gain changed.
void ApplyEqGainSlider(int band, int position) {
    SetBandGain(g_curChannel, band, position);
    CopyEqGainToLinked(band);
}
