/*
 * Tests the code that turns the model's global setup store into three byte images, A, B and C, and
 * reads them back, checking offsets against a layout written out independently in FieldsOf. The
 * serialize functions write the store big-endian, clamping delays and rounding Q. DecodeImageA,
 * DecodeImageB and DecodeImageC read a received image back into the store: they repair
 * out-of-range fields, gate parts by model class and firmware date, and write defaults for
 * channels not received. DecodeImageA also compares the result with a previously held image and
 * reports otherSetup. Tests start from ModelTest's reset and set globals. They then call encode or
 * decode and compare bytes against the image or its shadow, the copy kept as received.
 */
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/dsp_model_shadow.h"
#include "model/param_images.h"
#include "model/value_rules.h"
#include "model_fixture.h"
#include "tests/support/process_state.h"

namespace {

// Image A layout, written out here independently of the encoder.
struct Fields {
    // Offsets of one channel's fields. delayHigh also carries level bits 7..9 in its high nibble.
    // level holds bits 0..6 plus the phase bit 0x80. freq, gain and q each start 62 bytes of
    // two-byte words, one word per band.
    int delayHigh, delayLow, level, freq, gain, q, lowType, lowFreq, lowSlope, highType, highFreq, highSlope;
};
// Channels 0..5 keep delay at 2k and level at 12+k in a 19-byte head, with the rest in 194-byte
// bodies from offset 19. Channels 6..15 each own a 198-byte record from 1183 = 19 + 6×194, with a
// reserved byte at r+3 and the cut-filter bytes in another order. Example: k = 9 gives r = 1183 +
// 198×3 = 1777, so its Q words start at 1777 + 128 = 1905.
Fields FieldsOf(int k) {
    if (k < 6) {
        const int b = 19 + 194 * k;
        return {2 * k,   2 * k + 1, 12 + k,  b,       b + 62,  b + 124,
                b + 186, b + 187,   b + 189, b + 190, b + 191, b + 193};
    }
    const int r = 1183 + 198 * (k - 6);
    return {r, r + 1, r + 2, r + 4, r + 66, r + 128, r + 190, r + 192, r + 191, r + 194, r + 196, r + 195};
}

// Copies a byte range into a vector so whole ranges compare, and print on failure, in one
// expectation.
std::vector<uint8_t> Bytes(const uint8_t* image, int offset, int count) {
    return std::vector<uint8_t>(image + offset, image + offset + count);
}

// Reads a big-endian 16-bit field, the byte order every encoder here writes.
int U16(const uint8_t* image, int offset) {
    return (image[offset] << 8) | image[offset + 1];
}

using ImagesTest = ModelTest;

// Image A sizes are the head and bodies plus 198-byte records: 1579 = 1183 + 2×198, 2371 = 1183 +
// 6×198, 3163 = 1183 + 10×198.
TEST(ImageSizes, ByModelClassAndFirmwareDate) {
    const struct {
        int modelClass, firmwareDate, sizeA, sizeB;
    } cases[] = {
        {1, 190820, 1579, 178}, {1, 190821, 2371, 341}, {0, 190820, 2371, 242}, {0, 210416, 2371, 341},
        {2, 0, 3163, 242},      {2, 201006, 3163, 405}, {4, 190820, 3163, 242}, {4, 210416, 3163, 405},
        {3, 201007, 2371, 341}, {1, 210416, 2371, 341}, {3, 190820, 2371, 242},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetImageASize(c.modelClass, c.firmwareDate), c.sizeA)
            << c.modelClass << " " << c.firmwareDate;
        EXPECT_EQ(GetImageBSize(c.modelClass, c.firmwareDate), c.sizeB)
            << c.modelClass << " " << c.firmwareDate;
    }
    // This is a plain TEST without the fixture. The no-argument forms read g_modelClass and
    // g_firmwareDate, so process state is cleared before and after to keep these globals out of
    // other tests. Class 1 at 190101 gets the same sizes as at 190820.
    ResetProcessState();
    g_modelClass = 1;
    g_firmwareDate = 190101;
    EXPECT_EQ(GetImageASize(), 1579);
    EXPECT_EQ(GetImageBSize(), 178);
    ResetProcessState();
}

TEST_F(ImagesTest, ResetSetupImageA) {
    // Filling with 0xEE first makes any byte the encoder leaves alone stand out, such as the
    // reserved byte of channel 7's record.
    std::memset(g_imageA, 0xEE, sizeof g_imageA);
    SerializeImageA();
    // After reset the whole head is zero: delays, levels, phase bits and byte 18, the master
    // attenuation.
    EXPECT_EQ(Bytes(g_imageA, 0, 19), std::vector<uint8_t>(19, 0));
    // Channel 1's body: band frequencies, gains and Q, then type, frequency, slope of each filter.
    EXPECT_EQ(Bytes(g_imageA, 19, 6), (std::vector<uint8_t>{0x00, 0x14, 0x00, 0x19, 0x00, 0x20}));
    // Band 30 is the last frequency word, 20000 (0x4E20).
    EXPECT_EQ(Bytes(g_imageA, 19 + 60, 2), (std::vector<uint8_t>{0x4E, 0x20}));
    // Every gain word is 150 (0x96) after reset.
    EXPECT_EQ(Bytes(g_imageA, 19 + 62, 4), (std::vector<uint8_t>{0x00, 0x96, 0x00, 0x96}));
    // Every Q word is 432 (0x1B0) after reset.
    EXPECT_EQ(Bytes(g_imageA, 19 + 124, 4), (std::vector<uint8_t>{0x01, 0xB0, 0x01, 0xB0}));
    // The body's cut filters run type, frequency, slope: low-cut 0, 20, 8, then high-cut 0, 20000,
    // 8.
    EXPECT_EQ(Bytes(g_imageA, 19 + 186, 8),
              (std::vector<uint8_t>{0x00, 0x00, 0x14, 0x08, 0x00, 0x4E, 0x20, 0x08}));
    // Channel 7's record: delay/level, the untouched reserved byte, bands, type, slope, frequency.
    EXPECT_EQ(Bytes(g_imageA, 1183, 6), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xEE, 0x00, 0x14}));
    // Record fields sit four bytes later than body fields: freq at r+4, so gains at r+66 rather
    // than b+62.
    EXPECT_EQ(Bytes(g_imageA, 1183 + 66, 2), (std::vector<uint8_t>{0x00, 0x96}));
    EXPECT_EQ(Bytes(g_imageA, 1183 + 128, 2), (std::vector<uint8_t>{0x01, 0xB0}));
    // A record orders each cut filter as type, slope, frequency.
    EXPECT_EQ(Bytes(g_imageA, 1183 + 190, 8),
              (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x14, 0x00, 0x08, 0x4E, 0x20}));
    // All bodies and all records alike; the last record ends the largest image.
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(Bytes(g_imageA, 19 + 194 * k, 194), Bytes(g_imageA, 19, 194)) << k;
    // Records 8..16 must equal record 7 byte for byte, the reserved byte included.
    for (int k = 7; k < 16; ++k)
        EXPECT_EQ(Bytes(g_imageA, 1183 + 198 * (k - 6), 198), Bytes(g_imageA, 1183, 198)) << k;
    // 3161 = 2965 + 196 is channel 16's high-cut frequency, the last two bytes of the 3163-byte
    // image.
    EXPECT_EQ(Bytes(g_imageA, 3161, 2), (std::vector<uint8_t>{0x4E, 0x20}));
}

// The same values go to channel 1, which has a body, and to channel 7, which has a record, so both
// layouts are checked. Channel 16 gets the largest level, 600.
TEST_F(ImagesTest, NonDefaultHeadBodyAndRecordFields) {
    for (int k : {0, 6}) {
        g_chGain[k] = 499; // 0x1F3
        SetChannelDelay(k, 0xABC);
        g_phaseBits |= 1 << k;
        g_eqFreq[k][30] = 16000;
        g_eqGain[k][30] = 27;
        g_eqQ[k][30] = 0.29;
        g_lowCutType[k] = 2;
        g_lowCutFreq[k] = 80;
        g_lowCutSlope[k] = 3;
        g_highCutType[k] = 1;
        g_highCutFreq[k] = 5000;
        g_highCutSlope[k] = 5;
    }
    g_chGain[15] = 600;
    SetChannelDelay(15, 849);
    g_masterAtten = 60;
    SerializeImageA();

    // Worked: level 499 >> 7 = 3 goes to the high nibble and delay 0xABC fills the rest, giving
    // 0x3A, 0xBC.
    EXPECT_EQ(Bytes(g_imageA, 0, 2), (std::vector<uint8_t>{0x3A, 0xBC}));
    // 499 & 0x7F = 0x73; adding the phase bit 0x80 gives 0xF3.
    EXPECT_EQ(g_imageA[12], 0xF3);
    // Byte 18 is the master attenuation.
    EXPECT_EQ(g_imageA[18], 60);
    // Band 30's frequency, 16000, is 0x3E80.
    EXPECT_EQ(Bytes(g_imageA, 19 + 60, 2), (std::vector<uint8_t>{0x3E, 0x80}));
    EXPECT_EQ(Bytes(g_imageA, 19 + 122, 2), (std::vector<uint8_t>{0x00, 27}));
    // 0.29 × 100 comes out just below 29 in double arithmetic, so truncating would write 28.
    EXPECT_EQ(Bytes(g_imageA, 19 + 184, 2), (std::vector<uint8_t>{0x00, 29})); // rounded, not 28
    // Low-cut 2, 80 (0x0050), 3, then high-cut 1, 5000 (0x1388), 5.
    EXPECT_EQ(Bytes(g_imageA, 19 + 186, 8),
              (std::vector<uint8_t>{0x02, 0x00, 0x50, 0x03, 0x01, 0x13, 0x88, 0x05}));

    EXPECT_EQ(Bytes(g_imageA, 1183, 3), (std::vector<uint8_t>{0x3A, 0xBC, 0xF3}));
    EXPECT_EQ(Bytes(g_imageA, 1183 + 64, 2), (std::vector<uint8_t>{0x3E, 0x80}));
    EXPECT_EQ(Bytes(g_imageA, 1183 + 188, 2), (std::vector<uint8_t>{0x00, 29}));
    EXPECT_EQ(Bytes(g_imageA, 1183 + 190, 8),
              (std::vector<uint8_t>{0x02, 0x03, 0x00, 0x50, 0x01, 0x05, 0x13, 0x88}));

    // Channel 16's record, the last: 1183 + 198×9 = 2965. Level 600 is 4 << 7 | 0x58.
    const int r16 = 1183 + 198 * 9;
    EXPECT_EQ(Bytes(g_imageA, r16, 3), (std::vector<uint8_t>{0x43, 0x51, 0x58})); // 600 = 0x258, 849 = 0x351
}

// Q is written as a word of hundredths. The cases include 1.234, which must give 123, and values
// whose double product with 100 can land just below the whole number.
TEST_F(ImagesTest, QFieldIsRoundedSoNoTableValueDrifts) {
    const struct {
        double q;
        int field;
    } cases[] = {{0.29, 29},  {0.58, 58},   {1.15, 115}, {2.26, 226}, {4.06, 406},
                 {4.32, 432}, {1.234, 123}, {0.1, 10},   {10.0, 1000}};
    for (const auto& c : cases) {
        // Channel 3, band 0, whose word is at FieldsOf(2).q.
        g_eqQ[2][0] = c.q;
        SerializeImageA();
        EXPECT_EQ(U16(g_imageA, FieldsOf(2).q), c.field) << c.q;
    }
    // Every table value survives decode and re-encode, with its index.
    for (int i = 0; i < kQTableSize; ++i) {
        // Each table entry is encoded, taken as received and decoded. The stored index must be its
        // table position, and encoding again must give the same bytes.
        g_eqQ[8][4] = kQTable[i];
        SerializeImageA();
        std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
        DecodeImageA({g_imageAShadow, g_modelClass});
        EXPECT_EQ(g_eqQIndex[8][4], i);
        SerializeImageA();
        EXPECT_EQ(std::memcmp(g_imageA, g_imageAShadow, sizeof g_imageA), 0) << kQTable[i];
    }
    // Every word the device can hold goes back unchanged, and so does its text typed back.
    const int at = FieldsOf(8).q + 2 * 4;
    // Words 10..1000 are the Q range the decoder keeps unrepaired. ASSERT stops at the first
    // mismatch instead of reporting hundreds.
    for (int word = 10; word <= 1000; ++word) {
        g_imageA[at] = static_cast<uint8_t>(word >> 8);
        g_imageA[at + 1] = static_cast<uint8_t>(word);
        DecodeImageA({g_imageAShadow, g_modelClass});
        // Formatting the decoded Q as text and parsing it back with QHundredths must give the same
        // word.
        ASSERT_EQ(QHundredths(FormatEqQText(g_eqQ[8][4])), word);
        SerializeImageA();
        ASSERT_EQ(U16(g_imageA, at), word);
    }
}

// Delays above 4095 must clamp to 0xFFF. Masking to 12 bits would turn 5000 (0x1388) into 0x388
// and 4096 into 0.
TEST_F(ImagesTest, DelayNeverWrapsThroughTwelveBits) {
    SetChannelDelay(1, 5000);
    SetChannelDelay(9, 4096);
    SerializeImageA();
    EXPECT_EQ(Bytes(g_imageA, 2, 2), (std::vector<uint8_t>{0x0F, 0xFF}));
    EXPECT_EQ(Bytes(g_imageA, FieldsOf(9).delayHigh, 2), (std::vector<uint8_t>{0x0F, 0xFF}));
}

TEST_F(ImagesTest, ImageBFields) {
    std::memset(g_imageB, 0xEE, sizeof g_imageB);
    // Routes are 24-bit big-endian masks, three bytes per channel from offset 0, so channel 16's
    // starts at 45.
    g_routeMask[0] = 0x541;
    g_routeMask[15] = 0x80A80;
    g_hiMixAtten = 20;
    g_hiMixOn = 1;
    g_mixGain[1][3] = 7;
    g_mixGain[2][17] = 9;
    g_mixGain[15][19] = 60;
    g_linkGroups[1] = 0x0006;
    g_linkGroups[15] = 0x8001;
    g_linkPair[0] = 1;
    g_linkPair[7] = 1;
    // The argument is the overlay mask, written at 338..339.
    SerializeImageB(0x8001);
    EXPECT_EQ(Bytes(g_imageB, 0, 3), (std::vector<uint8_t>{0x00, 0x05, 0x41}));
    EXPECT_EQ(Bytes(g_imageB, 45, 3), (std::vector<uint8_t>{0x08, 0x0A, 0x80}));
    // Byte 48 is the switch bit 0x80 plus attenuation 20 (0x14).
    EXPECT_EQ(g_imageB[48], 0x94);
    // Byte 49 is reserved; the encoder leaves the 0xEE fill.
    EXPECT_EQ(g_imageB[49], 0xEE);
    // Mixer columns 0..15 are 16-byte rows from 50, so row 1, column 3 is 69. Columns 16..19 are
    // 4-byte rows from 341, so row 2, column 17 is 341 + 8 + 1, and row 15, column 19 is the last
    // byte, 404.
    EXPECT_EQ(g_imageB[50 + 16 + 3], 7);
    EXPECT_EQ(g_imageB[50], 0);
    EXPECT_EQ(g_imageB[341 + 8 + 1], 9);
    EXPECT_EQ(g_imageB[404], 60);
    // Link groups are two-byte words from 306. The pair byte at 340 has one bit per pair: pairs 0
    // and 7 give 0x81.
    EXPECT_EQ(Bytes(g_imageB, 306, 4), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x06}));
    EXPECT_EQ(Bytes(g_imageB, 336, 2), (std::vector<uint8_t>{0x80, 0x01}));
    EXPECT_EQ(Bytes(g_imageB, 338, 2), (std::vector<uint8_t>{0x80, 0x01}));
    EXPECT_EQ(g_imageB[340], 0x81);
}

// The encoders cover every byte of the largest layouts but the reserved byte 49 of image B.
TEST_F(ImagesTest, ResetSetupImagesBAndC) {
    std::memset(g_imageB, 0xEE, sizeof g_imageB);
    std::memset(g_imageC, 0xEE, sizeof g_imageC);
    SerializeImageB(0);
    SerializeImageC();
    // Only byte 49 keeps the fill; image C is written in full.
    std::vector<uint8_t> expectedB(kImageBCapacity, 0);
    expectedB[49] = 0xEE;
    EXPECT_EQ(Bytes(g_imageB, 0, kImageBCapacity), expectedB);
    EXPECT_EQ(Bytes(g_imageC, 0, kImageCSize), std::vector<uint8_t>(kImageCSize, 0));
}

TEST_F(ImagesTest, HighLevelMixSwitchReachesTheDeviceAboveSixty) {
    g_imageB[48] = 0x7F; // attenuation 127, mix off, as the device may hold it
    DecodeImageB();
    // An attenuation above 60 is kept as received, and the switch bit is read separately from it.
    EXPECT_EQ(g_hiMixAtten, 127);
    EXPECT_EQ(g_hiMixOn, 0);
    SerializeImageB(0);
    EXPECT_EQ(g_imageB[48], 0x7F);
    // Switching on must set bit 7 even at attenuation 127, and switching off must clear it again.
    // At 60 with the switch off, the byte is the attenuation alone.
    g_hiMixOn = 1;
    SerializeImageB(0);
    EXPECT_EQ(g_imageB[48], 0xFF);
    g_hiMixOn = 0;
    SerializeImageB(0);
    EXPECT_EQ(g_imageB[48], 0x7F);
    g_hiMixAtten = 60;
    SerializeImageB(0);
    EXPECT_EQ(g_imageB[48], 60);
}

TEST_F(ImagesTest, ImageCFieldsAndDecode) {
    // Image C holds a word at 0, the subwoofer mask at 2, then one two-byte delay-group word per
    // channel from 4, so channel 16's is at 34.
    g_imageCWord = 0xBEEF;
    g_subwooferMask = 0x0820;
    g_delayGroup[0] = 0x0003;
    g_delayGroup[15] = 0xC000;
    SerializeImageC();
    EXPECT_EQ(Bytes(g_imageC, 0, 6), (std::vector<uint8_t>{0xBE, 0xEF, 0x08, 0x20, 0x00, 0x03}));
    EXPECT_EQ(Bytes(g_imageC, 34, 2), (std::vector<uint8_t>{0xC0, 0x00}));

    // After the state is cleared, decoding must restore every field from the image and mark image
    // C enabled.
    ResetImageCState();
    EXPECT_EQ(g_subwooferMask, 0);
    EXPECT_EQ(g_delayGroup[0], 0);
    EXPECT_EQ(g_imageCEnabled, 0);
    DecodeImageC();
    EXPECT_EQ(g_imageCWord, 0xBEEF);
    EXPECT_EQ(g_subwooferMask, 0x0820);
    EXPECT_EQ(g_delayGroup[15], 0xC000);
    EXPECT_EQ(g_imageCEnabled, 1);
}

// A received image A with one bad field; the decoder repairs it silently.
TEST_F(ImagesTest, DecodeRepairsOutOfRangeFields) {
    // Class 4 with this date takes every record of image A from the device, so channels 10 and 14
    // are decoded.
    g_firmwareDate = 210416;
    g_modelClass = 4;
    const Fields c2 = FieldsOf(2);
    const Fields c9 = FieldsOf(9);
    const Fields c13 = FieldsOf(13);
    const struct {
        const char* name;
        int offset;
        std::vector<uint8_t> received;
        std::vector<uint8_t> imageAfter; // the shadow keeps what was received
        std::function<void()> check;
    } cases[] = {
        {"level 601 -> 0",
         c9.delayHigh,
         {0x41, 0x23, 0xD9},
         {0x01, 0x23, 0x80},
         [] {
             // Worked: 0x41, 0xD9 give level (4 << 7) | 0x59 = 601, over 600. It becomes 0, and
             // the image bytes lose their level bits but keep delay 0x123 and the phase bit.
             EXPECT_EQ(g_chGain[9], 0);
             EXPECT_FALSE(g_muteBits & (1 << 10));
             EXPECT_EQ(g_delayStep[9], 0x123u);
             EXPECT_TRUE(g_phaseBits & (1 << 9));
         }},
        {"level 600 mutes",
         c13.delayHigh,
         {0x40, 0x00, 0x58},
         {0x40, 0x00, 0x58},
         [] {
             // 0x40, 0x58 decode to 600, the top of the range. It is kept and sets the channel's
             // mute bit.
             EXPECT_EQ(g_chGain[13], 600);
             EXPECT_TRUE(g_muteBits & (1 << 14));
             EXPECT_FALSE(g_phaseBits & (1 << 13));
         }},
        {"master 61 -> off",
         18,
         {61},
         {60},
         [] {
             // A master attenuation over 60 becomes 60, sets mute bit 0x40, and is rewritten as 60
             // in the image.
             EXPECT_EQ(g_masterAtten, 60);
             EXPECT_TRUE(g_muteBits & 0x40);
         }},
        {"master 255 -> off", 18, {255}, {60}, [] { EXPECT_EQ(g_masterAtten, 60); }},
        {"band frequency 19 -> 20",
         c2.freq + 4,
         {0x00, 19},
         {0x00, 19},
         [] { EXPECT_EQ(g_eqFreq[2][2], 20); }},
        {"band frequency 0 -> 20",
         c9.freq,
         {0x00, 0x00},
         {0x00, 0x00},
         [] { EXPECT_EQ(g_eqFreq[9][0], 20); }},
        {"band frequency 20001 -> 20000",
         c9.freq + 60,
         {0x4E, 0x21},
         {0x4E, 0x21},
         [] { EXPECT_EQ(g_eqFreq[9][30], 20000); }},
        {"gain 301 -> 150", c2.gain + 2, {0x01, 0x2D}, {0x00, 150}, [] { EXPECT_EQ(g_eqGain[2][1], 150); }},
        {"gain 300 kept", c9.gain, {0x01, 0x2C}, {0x01, 0x2C}, [] { EXPECT_EQ(g_eqGain[9][0], 300); }},
        {"Q 0 -> 0.1",
         c2.q,
         {0x00, 0x00},
         {0x00, 0x00},
         [] {
             // A Q word of 0 becomes 0.1 at index 0, and 2000 becomes 10.0 at index 111. Unlike
             // levels, gains and the master, the repairs of frequencies, Q, types and slopes leave
             // the image bytes as received.
             EXPECT_EQ(g_eqQ[2][0], 0.1);
             EXPECT_EQ(g_eqQIndex[2][0], 0);
         }},
        {"Q 2000 -> 10",
         c9.q + 2,
         {0x07, 0xD0},
         {0x07, 0xD0},
         [] {
             EXPECT_EQ(g_eqQ[9][1], 10.0);
             EXPECT_EQ(g_eqQIndex[9][1], 111);
         }},
        {"Q 29 -> 0.29",
         c2.q + 2,
         {0x00, 29},
         {0x00, 29},
         [] {
             EXPECT_EQ(g_eqQ[2][1], 0.29);
             EXPECT_EQ(g_eqQIndex[2][1], 19);
         }},
        {"low-cut type 3 -> 2", c2.lowType, {3}, {3}, [] { EXPECT_EQ(g_lowCutType[2], 2); }},
        {"high-cut type 200 -> 2", c9.highType, {200}, {200}, [] { EXPECT_EQ(g_highCutType[9], 2); }},
        {"low-cut slope 9 -> off", c9.lowSlope, {9}, {9}, [] { EXPECT_EQ(g_lowCutSlope[9], 8); }},
        {"high-cut slope 255 -> off", c2.highSlope, {255}, {255}, [] { EXPECT_EQ(g_highCutSlope[2], 8); }},
        {"low-cut frequency 5 -> 20",
         c9.lowFreq,
         {0x00, 0x05},
         {0x00, 0x05},
         [] { EXPECT_EQ(g_lowCutFreq[9], 20); }},
        {"high-cut frequency 65535 -> 20000",
         c2.highFreq,
         {0xFF, 0xFF},
         {0xFF, 0xFF},
         [] { EXPECT_EQ(g_highCutFreq[2], 20000); }},
    };
    // Each case starts from a freshly reset image and patches in the received bytes. It then
    // copies the whole image to the shadow, as the device's copy, before decoding.
    for (const auto& c : cases) {
        ResetAll();
        SerializeImageA();
        std::memcpy(g_imageA + c.offset, c.received.data(), c.received.size());
        std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
        DecodeImageA({g_imageAShadow, g_modelClass});
        SCOPED_TRACE(c.name);
        c.check();
        // Repaired levels, gains and master are written back into the image, while the shadow
        // keeps exactly what was received.
        EXPECT_EQ(Bytes(g_imageA, c.offset, static_cast<int>(c.imageAfter.size())), c.imageAfter);
        EXPECT_EQ(Bytes(g_imageAShadow, c.offset, static_cast<int>(c.received.size())), c.received);
    }
}

// Whether a read-all brings the setup held is a property of the whole device: an equaliser that differs
// from the one the device held on any channel its image carries makes every channel forget the gains
// its bypasses kept, and so does a device of another model class than the one held, whatever its
// equaliser; one that comes back as held (by the values the decoder stores: repaired, Q as its device
// word) keeps them all, whatever the store holds that the device never received.
TEST_F(ImagesTest, AnEqualiserDifferingOnAnyChannelForgetsTheKeptGainsOfEveryChannel) {
    // held sets what the device held before the reference image is encoded. unsent edits the store
    // after that image is taken and must not count as a difference.
    const struct {
        const char* name;
        std::function<void()> held; // a store value (or model class) of the device that held the setup
        int offset;                 // then two received bytes there
        std::vector<uint8_t> received;
        bool otherSetup;
        std::function<void()> unsent = [] {}; // a store edit the device never received
        int modelClass = 4, firmwareDate = 210416;
    } cases[] = {
        {"the same", [] {}, FieldsOf(0).gain, {0x00, 0x96}, false},
        {"a gain of CH4", [] {}, FieldsOf(3).gain + 2 * 30, {0x00, 0x64}, true},
        {"a frequency of CH16", [] {}, FieldsOf(15).freq, {0x00, 0x19}, true},
        {"a Q of CH7", [] {}, FieldsOf(6).q + 2 * 12, {0x01, 0xB1}, true},
        {"levels only", [] {}, FieldsOf(2).level, {0x10, 0x20}, false},
        {"a crossover only", [] {}, FieldsOf(2).lowFreq, {0x00, 0x50}, false},
        {"a gain repaired to the one held", [] {}, FieldsOf(5).gain + 2 * 7, {0x01, 0x90}, false},
        {"a Q held off the 0.01 grid",
         [] { g_eqQ[5][3] = 1.125; },
         FieldsOf(5).q + 2 * 3,
         {0x00, 0x71},
         false},
        {"the same after edits the device never received",
         [] {},
         FieldsOf(0).gain,
         {0x00, 0x96},
         false,
         [] {
             g_eqGain[2][11] = 130;
             g_eqFreq[12][0] = 30;
         }},
        {"the same, CH13 off default on a 10-channel device",
         [] { g_eqGain[12][3] = 130; },
         FieldsOf(0).gain,
         {0x00, 0x96},
         false,
         [] {},
         3},
        {"a gain of CH12 on a 10-channel device", [] {}, FieldsOf(11).gain, {0x00, 0x64}, true, [] {}, 3},
        {"the same, held by a 16-channel device, on a 6-channel one",
         [] { g_modelClass = 4; },
         FieldsOf(0).gain,
         {0x00, 0x96},
         true,
         [] {},
         0},
        {"the same, held by a 6-channel device, on a 16-channel one",
         [] { g_modelClass = 0; },
         FieldsOf(0).gain,
         {0x00, 0x96},
         true},
        {"the same, CH9 off default on an 8-channel device of old firmware",
         [] { g_eqFreq[8][0] = 30; },
         FieldsOf(0).gain,
         {0x00, 0x96},
         false,
         [] {},
         1,
         190820},
    };
    // A kept gain other than the reset one, so a forgotten value shows as kEqGainFlat.
    constexpr int kKept = 180;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        g_modelClass = c.modelClass;
        g_firmwareDate = c.firmwareDate;
        c.held();
        // Captured after held(), which may switch the model class, and passed to the decoder with
        // the held image.
        const int heldModelClass = g_modelClass;
        // Bypassed bands on three channels, CH4 among them.
        for (int channel : {0, 3, 10})
            g_eqGainBypassSave[channel][4] = kKept;
        SerializeImageA();
        const std::vector<uint8_t> held(g_imageA, g_imageA + sizeof g_imageA);
        // Restores the case's class, so a held() that switched it leaves the device on a different
        // class from the held one.
        g_modelClass = c.modelClass;
        c.unsent();
        // Bytes 0x00, 0x96 at band 0's gain rewrite 150 as 150, so those cases receive an
        // unchanged equaliser.
        std::memcpy(g_imageA + c.offset, c.received.data(), c.received.size());
        std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
        // CH4's band 30 gain becomes 100, so every channel reverts. A band 7 gain of 400 (0x190)
        // is repaired to 150, the held value, so nothing differs. CH9 on class 1 at 190820 lies
        // beyond the 1579-byte image, so its change is never compared.
        EXPECT_EQ(DecodeImageA({held.data(), heldModelClass}).otherSetup, c.otherSetup);
        for (int channel : {0, 3, 10})
            EXPECT_EQ(g_eqGainBypassSave[channel][4], c.otherSetup ? kEqGainFlat : kKept)
                << "CH" << channel + 1;
    }
}

TEST_F(ImagesTest, RepairedValuesGoBackAtTheNextEncoding) {
    g_modelClass = 2;
    g_firmwareDate = 210416;
    SerializeImageA();
    const Fields c3 = FieldsOf(3);
    // 0x50 gives the level 5 << 7 = 640, over 600. Band 0's frequency 5 is below 20.
    g_imageA[c3.delayHigh] = 0x50; // level 640
    g_imageA[c3.freq] = 0;
    g_imageA[c3.freq + 1] = 5;
    std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
    DecodeImageA({g_imageAShadow, g_modelClass});
    SerializeImageA();
    EXPECT_EQ(g_imageA[c3.delayHigh], 0x00);
    EXPECT_EQ(U16(g_imageA, c3.freq), 20);
    // The image now carries the repairs and no longer matches the received shadow.
    EXPECT_NE(std::memcmp(g_imageA, g_imageAShadow, sizeof g_imageA), 0);
}

// Channels not received take their defaults: 13..16 of a device that does not hold them, and every
// channel beyond the image's size (bytes nobody sent).
TEST_F(ImagesTest, ChannelsNotReceivedTakeTheirDefaults) {
    // firstDefault is the first channel index the decoder must default. It is 8 for the 1579-byte
    // image, 12 where channels 13..16 are gated off, and 16 where every channel is received.
    const struct {
        int modelClass, firmwareDate, firstDefault;
    } cases[] = {{2, 201006, 12}, {4, 201006, 16}, {2, 201007, 16}, {0, 210416, 12},
                 {3, 201007, 12}, {1, 190910, 12}, {1, 190820, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.modelClass << " firmware " << c.firmwareDate);
        ResetProcessState();
        ResetAll();
        g_modelClass = c.modelClass;
        g_firmwareDate = c.firmwareDate;
        // A fixed seed makes any failing image repeat.
        std::mt19937 rng(7);
        for (auto& byte : g_imageA)
            byte = static_cast<uint8_t>(rng());
        std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
        std::vector<uint8_t> received(g_imageA, g_imageA + sizeof g_imageA);
        DecodeImageA({g_imageAShadow, g_modelClass});
        // Only records are checked; channels 0..5 lie within every image size the sizes test
        // lists.
        for (int k = 6; k < 16; ++k) {
            const Fields f = FieldsOf(k);
            const int r = f.delayHigh;
            if (k >= c.firstDefault) {
                // Defaults: delay and level 0, phase off, reset band values, Q 4.32 at index 87,
                // cut frequencies 20 and 20000, types and slopes 0.
                EXPECT_EQ(g_delayStep[k], 0u);
                EXPECT_EQ(g_chGain[k], 0);
                EXPECT_FALSE(g_phaseBits & (1 << k));
                EXPECT_EQ(g_eqFreq[k][5], kDefaultEqFreq[5]);
                EXPECT_EQ(g_eqGain[k][5], 150);
                EXPECT_EQ(g_eqQ[k][5], 4.32);
                EXPECT_EQ(g_eqQIndex[k][5], 87);
                EXPECT_EQ(g_lowCutFreq[k], 20);
                EXPECT_EQ(g_highCutFreq[k], 20000);
                EXPECT_EQ(g_lowCutSlope[k], 0);
                EXPECT_EQ(g_highCutSlope[k], 0);
                EXPECT_EQ(g_lowCutType[k], 0);
                EXPECT_EQ(g_highCutType[k], 0);
                // Written into image and shadow alike: nothing of them is sent.
                EXPECT_EQ(Bytes(g_imageA, r, 3), (std::vector<uint8_t>{0, 0, 0}));
                EXPECT_EQ(g_imageA[r + 3], received[r + 3]); // reserved byte kept
                EXPECT_EQ(Bytes(g_imageA, r, 198), Bytes(g_imageAShadow, r, 198));
                // Encoding again must reproduce the defaulted bytes, so image and shadow stay
                // equal for these channels.
                SerializeImageA();
                EXPECT_EQ(Bytes(g_imageA, r, 198), Bytes(g_imageAShadow, r, 198));
            } else {
                EXPECT_EQ(Bytes(g_imageAShadow, r, 198),
                          std::vector<uint8_t>(received.begin() + r, received.begin() + r + 198));
                // A received channel's delay is delayHigh's low nibble followed by delayLow.
                EXPECT_EQ(g_delayStep[k],
                          static_cast<uint32_t>(((received[r] & 0x0F) << 8) | received[r + 1]));
            }
        }
    }
}

TEST_F(ImagesTest, OldFirmwareClearsLinksOverlayAndPairs) {
    g_modelClass = 1;
    g_firmwareDate = 190820;
    // A 0x5A fill tells kept bytes from cleared ones.
    std::memset(g_imageB, 0x5A, sizeof g_imageB);
    std::memcpy(g_imageBShadow, g_imageB, sizeof g_imageB);
    const ImageBDecodeResult r = DecodeImageB();
    EXPECT_EQ(r.overlayMask, 0);
    for (int k = 0; k < kChannelCount; ++k)
        EXPECT_EQ(g_linkGroups[k], 0);
    for (int p = 0; p < kPairCount; ++p)
        EXPECT_EQ(g_linkPair[p], 0);
    EXPECT_EQ(g_mixGain[3][17], 0); // no columns 16..19 before 201007
    EXPECT_EQ(g_mixGain[3][15], 0x5A);
    // Link, overlay and pair bytes 306..340 are zeroed in the shadow, and columns 16..19
    // (341..404) in the image. Reserved byte 49 is left alone.
    EXPECT_EQ(Bytes(g_imageBShadow, 306, 35), std::vector<uint8_t>(35, 0));
    EXPECT_EQ(Bytes(g_imageB, 341, 64), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(g_imageB[49], 0x5A);
}

// Which parts of a received image each firmware gate keeps: channels 13..16 of image A and mixer
// columns 16..19 of image B come from the device from 201007 on (always for class 4); link groups,
// overlay mask and pair flags from 190821 on.
TEST_F(ImagesTest, DecodeGatesByModelClassAndFirmwareDate) {
    const struct {
        int modelClass, firmwareDate;
        bool upperChannels, highColumns, links;
    } cases[] = {
        {2, 201006, false, false, true}, {2, 201007, true, true, true},   {4, 201006, true, true, true},
        {4, 190820, true, true, false},  {3, 190821, false, false, true}, {0, 190820, false, false, false},
    };
    // Each case plants a channel 13 field, a column 17 gain, link group 5, the overlay mask's low
    // byte and pair flag 2. It then checks whether each one's gate takes it or zeroes it.
    for (const auto& c : cases) {
        ResetProcessState();
        ResetAll();
        g_modelClass = c.modelClass;
        g_firmwareDate = c.firmwareDate;
        const Fields ch13 = FieldsOf(12);
        g_imageA[ch13.delayHigh] = 0x01; // delay 0x100
        g_imageA[ch13.freq + 1] = 99;
        g_imageA[ch13.lowSlope] = 3;
        // Row 5, column 17: 341 + 4×5 + 1.
        g_imageB[341 + 4 * 5 + 1] = 12;
        // Low byte of link group 5.
        g_imageB[306 + 2 * 5 + 1] = 0x30;
        g_imageB[339] = 0x21;
        // 0x04 is pair 2's bit.
        g_imageB[340] = 0x04;
        std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
        std::memcpy(g_imageBShadow, g_imageB, sizeof g_imageB);
        DecodeImageA({g_imageAShadow, g_modelClass});
        const ImageBDecodeResult r = DecodeImageB();
        SCOPED_TRACE(testing::Message() << "class " << c.modelClass << " firmware " << c.firmwareDate);
        EXPECT_EQ(g_delayStep[12], c.upperChannels ? 0x100u : 0u);
        EXPECT_EQ(g_eqFreq[12][0], c.upperChannels ? 99 : 20);
        EXPECT_EQ(g_lowCutSlope[12], c.upperChannels ? 3 : 0);
        // A gated-off part is zeroed in the shadow as well as in the store.
        EXPECT_EQ(g_imageAShadow[ch13.lowSlope], c.upperChannels ? 3 : 0);
        EXPECT_EQ(g_mixGain[5][17], c.highColumns ? 12 : 0);
        EXPECT_EQ(g_imageBShadow[341 + 4 * 5 + 1], c.highColumns ? 12 : 0);
        EXPECT_EQ(g_linkGroups[5], c.links ? 0x30 : 0);
        EXPECT_EQ(r.overlayMask, c.links ? 0x21 : 0);
        EXPECT_EQ(g_linkPair[2], c.links ? 1 : 0);
        EXPECT_EQ(g_imageBShadow[340], c.links ? 0x04 : 0);
    }
}

TEST_F(ImagesTest, ImageBDecodeTakesRoutingPairsAndTheOverlayMask) {
    g_modelClass = 4;
    g_firmwareDate = 210416;
    g_routeMask[0] = 0x541;
    g_routeMask[2] = 0x544;
    SerializeImageB(0);
    // Byte 8 is the low byte of channel 3's route, so 0x544 becomes 0x545.
    g_imageB[3 * 2 + 2] = 0x45;
    g_imageB[338] = 0x12;
    g_imageB[339] = 0x34;
    // 0x05 sets pairs 0 and 2.
    g_imageB[340] = 0x05;
    // 0x8A means switch on, attenuation 10.
    g_imageB[48] = 0x8A;
    // Row 3, column 18.
    g_imageB[341 + 4 * 3 + 2] = 33;
    const ImageBDecodeResult r = DecodeImageB();
    EXPECT_EQ(g_routeMask[2], 0x545u);
    EXPECT_EQ(r.overlayMask, 0x1234);
    EXPECT_EQ(g_linkPair[0], 1);
    EXPECT_EQ(g_linkPair[1], 0);
    EXPECT_EQ(g_linkPair[2], 1);
    EXPECT_EQ(g_hiMixOn, 1);
    EXPECT_EQ(g_hiMixAtten, 10);
    EXPECT_EQ(g_mixGain[3][18], 33);
}

// A whole image as a device might hold it: random bytes with every field in its range.
void FillValidImageA(std::mt19937& rng) {
    for (auto& byte : g_imageA)
        byte = static_cast<uint8_t>(rng());
    auto put16 = [](int off, int v) {
        g_imageA[off] = static_cast<uint8_t>(v >> 8);
        g_imageA[off + 1] = static_cast<uint8_t>(v);
    };
    for (int k = 0; k < kChannelCount; ++k) {
        const Fields f = FieldsOf(k);
        // Level 0..600 is split into bits 7..9 in delayHigh's high nibble and bits 0..6 in the
        // level byte, keeping the random delay nibble and phase bit. Worked: 300 = 0x12C puts 2 in
        // the nibble and 0x2C in the byte.
        const int level = static_cast<int>(rng() % 601);
        g_imageA[f.delayHigh] = static_cast<uint8_t>(((level >> 7) << 4) | (g_imageA[f.delayHigh] & 0x0F));
        g_imageA[f.level] = static_cast<uint8_t>((level & 0x7F) | (g_imageA[f.level] & 0x80));
        for (int b = 0; b < kBandCount; ++b) {
            // These ranges match the decoder's repair limits: frequencies 20..20000, gains 0..300,
            // Q words 10..1000.
            put16(f.freq + 2 * b, 20 + static_cast<int>(rng() % 19981));
            put16(f.gain + 2 * b, static_cast<int>(rng() % 301));
            put16(f.q + 2 * b, 10 + static_cast<int>(rng() % 991));
        }
        // Types 0..2 and slopes 0..8.
        g_imageA[f.lowType] = static_cast<uint8_t>(rng() % 3);
        g_imageA[f.highType] = static_cast<uint8_t>(rng() % 3);
        g_imageA[f.lowSlope] = static_cast<uint8_t>(rng() % 9);
        g_imageA[f.highSlope] = static_cast<uint8_t>(rng() % 9);
        put16(f.lowFreq, 20 + static_cast<int>(rng() % 19981));
        put16(f.highFreq, 20 + static_cast<int>(rng() % 19981));
    }
    // Master attenuation 0..60.
    g_imageA[18] = static_cast<uint8_t>(rng() % 61);
}

TEST_F(ImagesTest, DecodeThenEncodeGivesTheReceivedBytes) {
    g_modelClass = 4;
    g_firmwareDate = 210416;
    std::mt19937 rng(2026);
    for (int round = 0; round < 20; ++round) {
        FillValidImageA(rng);
        for (auto& byte : g_imageB)
            byte = static_cast<uint8_t>(rng());
        // Byte 48 gets a random switch bit with attenuation 0..60. The other image B and C bytes
        // stay fully random.
        g_imageB[48] = static_cast<uint8_t>((rng() & 0x80) | (rng() % 61));
        for (auto& byte : g_imageC)
            byte = static_cast<uint8_t>(rng());
        std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
        std::memcpy(g_imageBShadow, g_imageB, sizeof g_imageB);
        std::memcpy(g_imageCShadow, g_imageC, sizeof g_imageC);

        // The store is reset so every value after decoding comes from the images.
        ResetAll();
        DecodeImageA({g_imageAShadow, g_modelClass});
        const ImageBDecodeResult b = DecodeImageB();
        DecodeImageC();
        SerializeImageA();
        // The overlay mask returned by decoding goes back to the encoder, which takes it as an
        // argument.
        SerializeImageB(b.overlayMask);
        SerializeImageC();
        ASSERT_EQ(std::memcmp(g_imageA, g_imageAShadow, sizeof g_imageA), 0) << "round " << round;
        ASSERT_EQ(std::memcmp(g_imageB, g_imageBShadow, sizeof g_imageB), 0) << "round " << round;
        ASSERT_EQ(std::memcmp(g_imageC, g_imageCShadow, sizeof g_imageC), 0) << "round " << round;
    }
}

TEST_F(ImagesTest, EncodersWriteIntoAGivenBuffer) {
    // Zeroed local buffers of the largest image sizes.
    uint8_t a[kImageACapacity] = {};
    uint8_t b[kImageBCapacity] = {};
    uint8_t c[kImageCSize] = {};
    g_subwooferMask = 0x30;
    g_routeMask[1] = 0xA82;
    SerializeImageA(a);
    SerializeImageB(0, b);
    SerializeImageC(c);
    // Offset 19 is channel 1's band 0 frequency, 20. Bytes 4..5 of b are the low two bytes of
    // channel 2's three-byte route. Bytes 2..3 of c are the subwoofer mask.
    EXPECT_EQ(U16(a, 19), 20);
    EXPECT_EQ(U16(b, 4), 0x0A82);
    EXPECT_EQ(U16(c, 2), 0x30);
    EXPECT_EQ(g_imageA[19], 0); // the process-wide images stay as they were
    EXPECT_EQ(g_imageC[3], 0);
}

} // namespace
