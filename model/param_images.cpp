/*
 * Converts between the setup arrays and three byte images exchanged with the device. A carries
 * per-channel delay, level, phase, equaliser and crossovers plus the master; B carries routing,
 * mixer, link groups, overlay and pairs; C carries a word, the subwoofer mask and the delay
 * groups. The Serialize functions write the store into a caller's buffer. The Decode functions
 * read g_imageA, g_imageB and g_imageC into the store, clamp or repair values out of range, and
 * write defaults into both image and shadow for fields the device did not send. Image sizes depend
 * on model class and firmware date.
 */
#include "model/param_images.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/channel_levels.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/eq_bypass.h"
#include "model/value_rules.h"

uint8_t g_imageA[kImageACapacity];
uint8_t g_imageAShadow[kImageACapacity];
uint8_t g_imageB[kImageBCapacity];
uint8_t g_imageBShadow[kImageBCapacity];
uint8_t g_imageC[kImageCSize];
uint8_t g_imageCShadow[kImageCSize];
std::atomic<int> g_imageCEnabled{0};

namespace {

constexpr int kFirmwareLinkGroups = 190821; // before it: short images of class 1, no link groups
constexpr int kFirmwareSixteen = 201007;    // from it: the device holds channels 13..16
constexpr int kImageBRouteEnd = 48;
constexpr int kImageBHiMix = 48;
constexpr int kImageBMixer = 50;
constexpr int kImageBLinkGroups = 306;
constexpr int kImageBOverlay = 338;
constexpr int kImageBPairs = 340;
constexpr int kImageBMixerHigh = 341;

// Where the fields of one channel lie in image A. Channels 1..6 keep their delay/level bytes in
// the head and their crossovers as type, frequency, slope; channels 7..16 keep everything in their
// record, crossovers as type, slope, frequency.
struct ChannelLayout {
    // Byte offsets into image A; delayHigh also carries the level's upper bits, and level also
    // carries the phase bit.
    int delayHigh, delayLow, level;
    int freq, gain, q; // first band
    int lowType, lowFreq, lowSlope, highType, highFreq, highSlope;
};

// For example, k = 1 gives delay bytes 2 and 3 and level byte 13. The three band tables follow at
// 62-byte steps (31 two-byte words each), and a record channel's crossover fields end at r + 197,
// 198 bytes in all.
ChannelLayout LayoutOf(int k) {
    if (k < 6) {
        const int b = kImageAHeadSize + kImageABodySize * k;
        return {2 * k,   2 * k + 1, 12 + k,  b,       b + 62,  b + 124,
                b + 186, b + 187,   b + 189, b + 190, b + 191, b + 193};
    }
    const int r = kImageARecordStart + kImageARecordSize * (k - 6);
    return {r, r + 1, r + 2, r + 4, r + 66, r + 128, r + 190, r + 192, r + 191, r + 194, r + 196, r + 195};
}

// Device words are big-endian: 1000 goes out as 0x03, 0xE8.
void PutU16(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>((value >> 8) & 0xFF);
    p[1] = static_cast<uint8_t>(value & 0xFF);
}

int GetU16(const uint8_t* p) {
    return (p[0] << 8) | p[1];
}

bool DeviceLacksUpperChannels() {
    return g_firmwareDate < kFirmwareSixteen && g_modelClass != 4;
}

// Sets a field in image and shadow alike (a default that is not sent back).
void PutBoth8(int offset, int value) {
    g_imageA[offset] = g_imageAShadow[offset] = static_cast<uint8_t>(value);
}
void PutBoth16(int offset, int value) {
    PutU16(g_imageA + offset, value);
    PutU16(g_imageAShadow + offset, value);
}

int ClampFreq(int f) {
    return std::clamp(f, kFreqMin, kFreqMax);
}

} // namespace

// Class 1 before firmware 190821 gives 1579, classes 2 and 4 give 3163 at any date, and every
// other case gives 2371.
int GetImageASize(int modelClass, int firmwareDate) {
    if (firmwareDate < kFirmwareLinkGroups && modelClass == 1)
        return 1579;
    if (modelClass == 2 || modelClass == 4)
        return 3163;
    return 2371;
}

// Before 190821 the size is 178 for class 1 and 242 otherwise. The link groups at 306 and the pair
// byte at 340 lie past both, and the high mixer columns at 341..404 fit only the 405-byte image.
int GetImageBSize(int modelClass, int firmwareDate) {
    if (firmwareDate < kFirmwareLinkGroups)
        return modelClass == 1 ? 178 : 242;
    return (modelClass == 2 || modelClass == 4) ? 405 : 341;
}

int GetImageASize() {
    return GetImageASize(g_modelClass, g_firmwareDate);
}

namespace {
// Channels 13..16 of a device that does not hold them, and every channel beyond the image's size, are
// not received: they take their defaults rather than bytes nobody sent (zero before the first encoding,
// which would read as +15 dB bands and a 20 Hz low-pass).
int FirstChannelNotReceived() {
    // There are six head channels, and each further 198-byte record adds one: 2371 gives 6 + 1188
    // / 198 = 12, 3163 gives 16, 1579 gives 8. A device lacking channels 13..16 is capped at 12.
    const int carried = 6 + (GetImageASize() - 1183) / 198;
    return DeviceLacksUpperChannels() ? std::min(carried, 12) : carried;
}

// One band as the decoder stores it: frequency clamped, gain repaired, Q as its device word.
struct StoredBand {
    int freq, gain, qWord;
    bool operator==(const StoredBand&) const = default;
};

// A word above 300 cannot be a band gain and is stored as flat 150.
int StoredGain(int word) {
    return word > kEqGainMax ? kEqGainFlat : word;
}

// The word is in hundredths: 432 becomes 4.32. The result is kept within 0.1..10.
double StoredQ(int word) {
    return std::clamp(word / 100.0, 0.1, 10.0);
}

StoredBand BandIn(const uint8_t* image, const ChannelLayout& at, int b) {
    return {ClampFreq(GetU16(image + at.freq + 2 * b)), StoredGain(GetU16(image + at.gain + 2 * b)),
            QWord(StoredQ(GetU16(image + at.q + 2 * b)))};
}

// Bands are compared as the decoder would store them, so images that differ only in words
// repairing to the same value count as the same equaliser.
bool SameEqualiser(const uint8_t* received, const uint8_t* held, int channels) {
    for (int k = 0; k < channels; ++k) {
        const ChannelLayout at = LayoutOf(k);
        for (int b = 0; b < kBandCount; ++b) {
            if (BandIn(received, at, b) != BandIn(held, at, b))
                return false;
        }
    }
    return true;
}
} // namespace

int GetImageBSize() {
    return GetImageBSize(g_modelClass, g_firmwareDate);
}

void SerializeImageA(uint8_t* image) {
    for (int k = 0; k < kChannelCount; ++k) {
        const ChannelLayout at = LayoutOf(k);
        const int level = g_chGain[k];
        // Delays travel as 12 bits: a larger value goes out as the largest, never wrapped.
        const uint32_t delay = std::min<uint32_t>(g_delayStep[k], 0x0FFF);
        // The 10-bit level splits across two bytes. Its bits 7..9 go to the top nibble of
        // delayHigh beside the delay's upper 4 bits; its bits 0..6 go to the level byte, with the
        // phase in bit 7. Level 600 = 0x258 gives nibble 0x40 and level byte 0x58; delay 849 =
        // 0x351 gives low nibble 3 and delayLow 0x51.
        image[at.delayHigh] = static_cast<uint8_t>(((level >> 3) & 0xF0) | ((delay >> 8) & 0x0F));
        image[at.delayLow] = static_cast<uint8_t>(delay & 0xFF);
        image[at.level] = static_cast<uint8_t>((level & 0x7F) | ((g_phaseBits & (1 << k)) ? 0x80 : 0));
        for (int b = 0; b < kBandCount; ++b) {
            PutU16(image + at.freq + 2 * b, g_eqFreq[k][b]);
            PutU16(image + at.gain + 2 * b, g_eqGain[k][b]);
            PutU16(image + at.q + 2 * b, QWord(g_eqQ[k][b]));
        }
        image[at.lowType] = static_cast<uint8_t>(g_lowCutType[k]);
        PutU16(image + at.lowFreq, g_lowCutFreq[k]);
        image[at.lowSlope] = static_cast<uint8_t>(g_lowCutSlope[k]);
        image[at.highType] = static_cast<uint8_t>(g_highCutType[k]);
        PutU16(image + at.highFreq, g_highCutFreq[k]);
        image[at.highSlope] = static_cast<uint8_t>(g_highCutSlope[k]);
    }
    // The master attenuation sits in byte 18, right after the head channels' level bytes 12..17.
    image[18] = static_cast<uint8_t>(g_masterAtten);
}

void SerializeImageB(uint16_t overlayMask, uint8_t* image) {
    for (int k = 0; k < kChannelCount; ++k) {
        image[3 * k] = static_cast<uint8_t>(g_routeMask[k] >> 16);
        image[3 * k + 1] = static_cast<uint8_t>(g_routeMask[k] >> 8);
        image[3 * k + 2] = static_cast<uint8_t>(g_routeMask[k]);
    }
    // An attenuation beyond 60 (as received, e.g. 0x7F) keeps the received bits; the on bit always
    // follows g_hiMixOn so that switching the mix reaches the device.
    uint8_t mix = static_cast<unsigned>(g_hiMixAtten) <= 60
                      ? static_cast<uint8_t>(g_hiMixAtten)
                      : static_cast<uint8_t>(image[kImageBHiMix] & 0x7F);
    if (g_hiMixOn == 1)
        mix |= 0x80;
    image[kImageBHiMix] = mix;
    for (int k = 0; k < kChannelCount; ++k) {
        // Mixer columns 0..15 lie in 16-byte rows from offset 50; columns 16..19 lie in 4-byte
        // rows from 341.
        for (int j = 0; j < 16; ++j)
            image[kImageBMixer + 16 * k + j] = static_cast<uint8_t>(g_mixGain[k][j]);
        for (int j = 16; j < kMixColumnCount; ++j)
            image[kImageBMixerHigh + 4 * k + (j - 16)] = static_cast<uint8_t>(g_mixGain[k][j]);
        PutU16(image + kImageBLinkGroups + 2 * k, g_linkGroups[k]);
    }
    // The overlay mask is not held in the store: the caller passes it in, and DecodeImageB hands
    // it back.
    PutU16(image + kImageBOverlay, overlayMask);
    uint8_t pairs = 0;
    for (int p = 0; p < kPairCount; ++p) {
        if (g_linkPair[p] == 1)
            pairs |= static_cast<uint8_t>(1u << p);
    }
    image[kImageBPairs] = pairs;
}

void SerializeImageC(uint8_t* image) {
    // Image C holds the word at 0, the subwoofer mask at 2 and the sixteen delay groups at 4..35,
    // all big-endian.
    PutU16(image, g_imageCWord);
    PutU16(image + 2, g_subwooferMask);
    for (int i = 0; i < kDelayGroupCount; ++i)
        PutU16(image + 4 + 2 * i, g_delayGroup[i]);
}

ImageADecodeResult DecodeImageA(const HeldImageA& held) {
    ImageADecodeResult result;
    const int firstDefault = FirstChannelNotReceived();
    // Computed before anything below writes into g_imageA. It compares the received image with the
    // held one over the received channels only, and a different model class alone also counts as
    // another setup.
    result.otherSetup = held.modelClass != g_modelClass || !SameEqualiser(g_imageA, held.image, firstDefault);
    // Channels past the received ones get zero delay and level bytes in both image and shadow, so
    // they read as no delay, level 0 and no phase.
    for (int k = firstDefault; k < kChannelCount; ++k) {
        const ChannelLayout at = LayoutOf(k);
        PutBoth8(at.delayHigh, 0);
        PutBoth8(at.delayLow, 0);
        PutBoth8(at.level, 0);
    }

    uint8_t* img = g_imageA;
    for (int k = 0; k < kChannelCount; ++k) {
        const ChannelLayout at = LayoutOf(k);
        SetChannelDelay(k, static_cast<uint32_t>(((img[at.delayHigh] & 0x0F) << 8) | img[at.delayLow]));
    }

    for (int k = 0; k < kChannelCount; ++k) {
        const ChannelLayout at = LayoutOf(k);
        if (img[at.level] & 0x80)
            g_phaseBits |= 1 << k;
        else
            g_phaseBits &= ~(1 << k);
        // Rebuilds the 10-bit level from the top nibble of delayHigh and the low 7 bits of the
        // level byte. A result above 600 is stored as 0, and both bytes lose their level bits
        // while keeping the phase and delay bits.
        int level = ((img[at.delayHigh] >> 4) << 7) | (img[at.level] & 0x7F);
        if (level > kChGainOff) {
            level = 0;
            img[at.level] &= 0x80;
            img[at.delayHigh] &= 0x0F;
        }
        SetChannelGain(k, level);
        MuteBitFollowsLevel(k);
    }

    // The master byte is capped at 60 in the image itself before it reaches the store.
    if (img[18] > kMasterAttenOff)
        img[18] = kMasterAttenOff;
    SetMasterAtten(img[18]);

    for (int k = 0; k < kChannelCount; ++k) {
        const ChannelLayout at = LayoutOf(k);
        const bool useDefaults = k >= firstDefault;
        for (int b = 0; b < kBandCount; ++b) {
            const int off = at.freq + 2 * b;
            // For a channel that was not received, the default goes into image and shadow first
            // and is then read back like a received word, so store, image and shadow agree.
            if (useDefaults)
                PutBoth16(off, kDefaultEqFreq[b]);
            g_eqFreq[k][b] = ClampFreq(GetU16(img + off));
        }
        for (int b = 0; b < kBandCount; ++b) {
            const int off = at.gain + 2 * b;
            if (useDefaults)
                PutBoth16(off, kEqGainFlat);
            const int word = GetU16(img + off);
            g_eqGain[k][b] = StoredGain(word);
            if (g_eqGain[k][b] != word)
                PutU16(img + off, g_eqGain[k][b]); // the shadow keeps the word received
        }
        for (int b = 0; b < kBandCount; ++b) {
            const int off = at.q + 2 * b;
            if (useDefaults)
                PutBoth16(off, 432);
            const double q = StoredQ(GetU16(img + off));
            g_eqQ[k][b] = q;
            g_eqQIndex[k][b] = QTableIndex(q);
        }
        if (useDefaults) {
            PutBoth8(at.lowType, 0);
            PutBoth16(at.lowFreq, kFreqMin);
            PutBoth8(at.lowSlope, 0);
            PutBoth8(at.highType, 0);
            PutBoth16(at.highFreq, kFreqMax);
            PutBoth8(at.highSlope, 0);
        }
        // Types above 2 and slopes above 8 are capped in the store only; the image bytes stay as
        // received.
        g_lowCutType[k] = std::min<int>(img[at.lowType], 2);
        g_lowCutFreq[k] = ClampFreq(GetU16(img + at.lowFreq));
        g_lowCutSlope[k] = std::min<int>(img[at.lowSlope], kSlopeOff);
        g_highCutType[k] = std::min<int>(img[at.highType], 2);
        g_highCutFreq[k] = ClampFreq(GetU16(img + at.highFreq));
        g_highCutSlope[k] = std::min<int>(img[at.highSlope], kSlopeOff);
    }
    // Runs after every gain is stored, so all channels' kept gains become flat whenever another
    // setup arrives.
    if (result.otherSetup)
        ForgetKeptGains(kEveryChannel);
    return result;
}

ImageBDecodeResult DecodeImageB() {
    ImageBDecodeResult result;
    uint8_t* img = g_imageB;
    for (int k = 0; k < kChannelCount; ++k)
        g_routeMask[k] = (uint32_t{img[3 * k]} << 16) | (uint32_t{img[3 * k + 1]} << 8) | img[3 * k + 2];
    static_assert(kImageBRouteEnd == 3 * kChannelCount);
    // Bit 7 of byte 48 is the mix switch and bits 0..6 are its attenuation, the split that
    // SerializeImageB writes back.
    g_hiMixOn = (img[kImageBHiMix] & 0x80) ? 1 : 0;
    g_hiMixAtten = img[kImageBHiMix] & 0x7F;

    const bool oldFirmware = g_firmwareDate < kFirmwareLinkGroups;
    auto clearBoth = [](int from, int count) {
        std::memset(g_imageB + from, 0, count);
        std::memset(g_imageBShadow + from, 0, count);
    };
    const bool noHighColumns = DeviceLacksUpperChannels();
    for (int k = 0; k < kChannelCount; ++k) {
        // On a device without channels 13..16, each row's four high columns are zeroed in both
        // images before being read, so they enter the store as 0.
        if (noHighColumns)
            clearBoth(kImageBMixerHigh + 4 * k, 4);
        for (int j = 0; j < 16; ++j)
            g_mixGain[k][j] = img[kImageBMixer + 16 * k + j];
        for (int j = 16; j < kMixColumnCount; ++j)
            g_mixGain[k][j] = img[kImageBMixerHigh + 4 * k + (j - 16)];
    }
    // Images of firmware before 190821 end before offset 306, so link groups, overlay and pairs
    // are cleared in both images and read back as zero.
    if (oldFirmware)
        clearBoth(kImageBLinkGroups, 2 * kChannelCount);
    for (int k = 0; k < kChannelCount; ++k)
        g_linkGroups[k] = GetU16(img + kImageBLinkGroups + 2 * k);
    if (oldFirmware)
        clearBoth(kImageBOverlay, 2);
    result.overlayMask = static_cast<uint16_t>(GetU16(img + kImageBOverlay));
    if (oldFirmware)
        clearBoth(kImageBPairs, 1);
    for (int p = 0; p < kPairCount; ++p)
        g_linkPair[p] = (img[kImageBPairs] >> p) & 1;
    return result;
}

void DecodeImageC() {
    g_imageCWord = static_cast<uint16_t>(GetU16(g_imageC));
    g_subwooferMask = static_cast<uint16_t>(GetU16(g_imageC + 2));
    for (int i = 0; i < kDelayGroupCount; ++i)
        g_delayGroup[i] = static_cast<uint16_t>(GetU16(g_imageC + 4 + 2 * i));
    // The flag is raised only after the fields are stored; ResetImageCState and
    // ResetParamImageState lower it again.
    g_imageCEnabled = 1;
}

// Clears the fields decoded from image C and the flag, but leaves the bytes of g_imageC and its
// shadow as they are.
void ResetImageCState() {
    g_imageCEnabled = 0;
    g_imageCWord = 0;
    g_subwooferMask = 0;
    std::fill(std::begin(g_delayGroup), std::end(g_delayGroup), uint16_t{0});
}

// Zeroes all six byte images and lowers the image C flag; the store fields decoded from them are
// left to ResetDspModelState.
void ResetParamImageState() {
    std::memset(g_imageA, 0, sizeof g_imageA);
    std::memset(g_imageAShadow, 0, sizeof g_imageAShadow);
    std::memset(g_imageB, 0, sizeof g_imageB);
    std::memset(g_imageBShadow, 0, sizeof g_imageBShadow);
    std::memset(g_imageC, 0, sizeof g_imageC);
    std::memset(g_imageCShadow, 0, sizeof g_imageCShadow);
    g_imageCEnabled = 0;
}
