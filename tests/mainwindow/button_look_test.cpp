// The look of every owner-drawn button kind: bitmap by state, density and model class, and the text,
// colour, font height and alignment over it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "framework/dpi.h"
#include "framework/skin.h"
#include "framework/string_table.h"
#include "mainwindow/button_look.h"
#include "resources/skin/button_skin_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// A store of its own, so each case states exactly what it sets.
struct Store {
    // Bit n of routeMask[c] lights routing cell kRouteButtonId[c][n]; the cases set bit 16 of
    // channel 3 and then look at cells in rows 3 and 4.
    uint32_t routeMask[kChannelCount] = {};
    // Not initialised here; the constructor fills every entry with kEqGainFlat, so a case sees a
    // flat setup unless its setter changes a gain.
    int eqGain[kChannelCount][kBandCount];
    int linkPair[kPairCount] = {};
    int linkGroups[kChannelCount] = {};
    uint16_t delayGroup[kDelayGroupCount] = {};
    std::string names[kChannelCount];
    // The constructor points the array members of s at this Store's own arrays, so a setter may
    // change either the arrays or the plain fields of s and ChooseButtonLook sees both. A copy of
    // Store would keep pointing at the original's arrays, so each case builds a fresh Store in
    // place.
    LookState s;
    Store() {
        for (auto& row : eqGain)
            for (int& g : row)
                g = kEqGainFlat;
        for (int c = 0; c < kChannelCount; ++c)
            names[c] = "CH" + std::to_string(c + 1);
        s.routeMask = routeMask;
        s.eqGain = eqGain;
        s.linkPair = linkPair;
        s.linkGroups = linkGroups;
        s.delayGroup = delayGroup;
        s.channelName = names;
    }
};

struct Case {
    const char* name;
    std::function<void(Store&)> set;
    int id;
    UINT state;
    int dpi;
    WORD lang;
    // A bitmap of 0 is what an id that is no button kind gets, as in the combo row.
    UINT bitmap;
    UINT textId = 0; // 0: no text, or the check is on `text`
    COLORREF color = 0;
    // A non-zero height on its own also makes the case expect text, as for the channel buttons,
    // whose textId stays 0.
    int height = 0;
    const char* text = nullptr;
};

// kCur differs from kWhite by one in each component, so the current channel's colour and plain
// white compare unequal; kRed is used for a subwoofer channel only with firmwareDate 201007 or
// above.
constexpr COLORREF kWhite = RGB(255, 255, 255), kCur = RGB(254, 254, 254), kLight = RGB(204, 204, 204),
                   kGrey = RGB(153, 153, 153), kRed = RGB(231, 0, 18);
// Setter for rows that keep the Store exactly as constructed.
const auto kNothing = [](Store&) {};

// Each row's setter changes only a fresh Store. The routing rows pin the bitmap on both sides of
// the dpi boundaries 109/110, 131/132 and 187/188. Channel-select font heights scale as 16 × dpi /
// 96, so 168 gives 28 and 120 gives 20, while delay-unit text is ScaleForDpi(12): 12 at 96 and
// 100, and 24 at 192. The bypass dot 1165 reads band 5 of the current channel only. The reset-gain
// text changes once any band of any channel is not flat, even band 30 of channel 15.
const Case kCases[] = {
    // Routing cells, at every bin boundary.
    {"cell lit 96", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[3][16], 0, 96, kLangEn, 238},
    {"cell lit 109", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[3][16], 0, 109, kLangEn,
     238},
    {"cell lit 110", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[3][16], 0, 110, kLangEn,
     366},
    {"cell lit 131", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[3][16], 0, 131, kLangEn,
     366},
    {"cell lit 132", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[3][16], 0, 132, kLangEn,
     367},
    {"cell lit 187", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[3][16], 0, 187, kLangEn,
     664},
    {"cell lit 188", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[3][16], 0, 188, kLangEn,
     368},
    {"cell of another row unlit", [](Store& t) { t.routeMask[3] = 1u << 16; }, kRouteButtonId[4][16], 0, 192,
     kLangEn, 374},
    // Band bypass follows the current channel's gain.
    {"bypass flat", kNothing, 1165, 0, 96, kLangEn, 161},
    {"bypass gain", [](Store& t) { t.s.curChannel = 2, t.eqGain[2][5] = 149; }, 1165, 0, 192, kLangEn, 319},
    {"bypass other channel's gain", [](Store& t) { t.eqGain[2][5] = 149; }, 1165, 0, 192, kLangEn, 322},
    // Channel select: marks, families per class, name colours and heights.
    {"current channel", [](Store& t) { t.s.curChannel = 3, t.s.modelClass = 1; }, 1011, 0, 96, kLangEn, 692,
     0, kCur, 16, "CH4"},
    {"other channel", [](Store& t) { t.s.curChannel = 3, t.s.modelClass = 1; }, 1010, 0, 192, kLangEn, 701, 0,
     kGrey, 32, "CH3"},
    {"bridged partner marked, stays grey",
     [](Store& t) { t.s.curChannel = 3, t.s.modelClass = 2, t.linkPair[1] = 2; }, 1010, 0, 96, kLangEn, 261,
     0, kGrey, 16},
    {"link group 0x11 marks channel 4 from 0", [](Store& t) { t.linkGroups[0] = 0x11, t.s.modelClass = 3; },
     1012, 0, 96, kLangEn, 559, 0, kGrey, 16},
    {"link group 0x11 leaves 4 unmarked from 1",
     [](Store& t) { t.linkGroups[0] = 0x11, t.s.curChannel = 1, t.s.modelClass = 3; }, 1012, 0, 96, kLangEn,
     561, 0, kGrey, 16},
    {"class 0 marked", [](Store& t) { t.s.curChannel = 5; }, 1013, 0, 168, kLangEn, 734, 0, kCur, 28},
    {"class 0 channel 7 marked takes class 2's", [](Store& t) { t.s.curChannel = 6; }, 1279, 0, 96, kLangEn,
     261, 0, kCur, 16},
    {"class 2 channel 13 marked takes class 4's", [](Store& t) { t.s.curChannel = 12, t.s.modelClass = 2; },
     1804, 0, 192, kLangEn, 865, 0, kCur, 32},
    {"subwoofer red with 201007", [](Store& t) { t.s.subwooferMask = 1, t.s.firmwareDate = 201007; }, 1008, 0,
     96, kLangEn, 813, 0, kRed, 16},
    {"subwoofer not red with 201006", [](Store& t) { t.s.subwooferMask = 1, t.s.firmwareDate = 201006; },
     1008, 0, 96, kLangEn, 813, 0, kCur, 16},
    {"class 4 at 120", [](Store& t) { t.s.modelClass = 4; }, 1807, 0, 120, kLangEn, 867, 0, kGrey, 20},
    // Phase, mute, master mute.
    {"phase 0", kNothing, 1036, 0, 96, kLangEn, 229, 123, kLight, 10},
    {"phase 180", [](Store& t) { t.s.phaseBits = 1 << 15; }, 1837, 0, 192, kLangEn, 533, 124,
     RGB(123, 213, 74), 18},
    {"channel 7 muted by bit 7", [](Store& t) { t.s.muteBits = 0x80; }, 1283, 0, 96, kLangEn, 165},
    {"channel 7 not muted by bit 6", [](Store& t) { t.s.muteBits = 0x40; }, 1283, 0, 96, kLangEn, 167},
    {"mute pressed follows the store", kNothing, 1041, ODS_SELECTED, 144, kLangEn, 502},
    {"channel 6 muted pressed", [](Store& t) { t.s.muteBits = 0x20; }, 1046, ODS_SELECTED, 144, kLangEn, 501},
    {"master muted", [](Store& t) { t.s.muteBits = 0x40; }, 1060, 0, 192, kLangEn, 360},
    {"master not muted", [](Store& t) { t.s.muteBits = 0x3F; }, 1060, 0, 96, kLangEn, 272},
    // Delay unit: text by unit, colour by delay group, ScaleForDpi(12).
    {"unit ms no group", kNothing, 1262, 0, 96, kLangEn, 758, 125, kLight, 12},
    {"unit in, group 2", [](Store& t) { t.s.delayUnit = 2, t.delayGroup[2] = 0x0001; }, 1262, 0, 100, kLangEn,
     758, 274, kRed, 12},
    {"unit cm at 192", [](Store& t) { t.s.delayUnit = 1; }, 1836, 0, 192, kLangEn, 763, 126, kLight, 24},
    // Link: group family, ungrouped.
    {"link ungrouped", kNothing, 1290, 0, 96, kLangEn, 268, 172, kLight, 10},
    {"link group 13", [](Store& t) { t.linkGroups[13] = 1 << 4; }, 1290, 0, 192, kLangEn, 881, 172, kWhite,
     18},
    // Bridge: per class, disabled without text, on only for 1.
    {"bridge on class 1", [](Store& t) { t.s.modelClass = 1, t.linkPair[1] = 1; }, 1396, 0, 96, kLangEn, 266,
     171, kWhite, 12},
    {"bridge value 2 is off", [](Store& t) { t.s.modelClass = 1, t.linkPair[1] = 2; }, 1396, 0, 192, kLangEn,
     517, 171, kGrey, 20},
    {"bridge disabled", [](Store& t) { t.linkPair[0] = 1; }, 1309, ODS_DISABLED, 96, kLangEn, 828},
    {"bridge of unknown class", [](Store& t) { t.s.modelClass = 7; }, 1747, 0, 144, kLangEn, 967, 171, kGrey,
     16},
    // Curve overlay.
    {"curve off", kNothing, 1745, 0, 144, kLangEn, 776, 874, kGrey, 16},
    {"curve on", [](Store& t) { t.s.overlayMask = 1 << 8; }, 1732, 0, 192, kLangEn, 443, 212, kCur, 18},
    // Text buttons: firmware families, pressed, texts, German heights.
    {"reset gain all flat", kNothing, 1234, 0, 96, kLangEn, 200, 220, kGrey, 12},
    {"reset gain a hidden channel not flat", [](Store& t) { t.eqGain[15][30] = 0; }, 1234, 0, 96, kLangEn,
     200, 120, kGrey, 12},
    {"eq mode parametric pressed", kNothing, 1235, ODS_SELECTED, 192, kLangEn, 807, 113, kWhite, 20},
    {"eq mode graphic", [](Store& t) { t.s.parametricEq = 0; }, 1235, 0, 96, kLangDe, 200, 112, kGrey, 10},
    {"input vol old firmware", [](Store& t) { t.s.firmwareDate = 201006; }, 1409, 0, 96, kLangEn, 279, 174,
     kGrey, 12},
    {"input vol new firmware pressed", [](Store& t) { t.s.firmwareDate = 201007; }, 1409, ODS_SELECTED, 96,
     kLangEn, 920, 174, kWhite, 12},
    {"preset manager always old", [](Store& t) { t.s.firmwareDate = 210101; }, 1410, 0, 168, kLangDe, 800,
     175, kGrey, 18},
    {"delay group new at 120 German", [](Store& t) { t.s.firmwareDate = 201007; }, 2080, 0, 120, kLangDe, 926,
     267, kGrey, 12},
    {"sub setup at 120 French", [](Store& t) { t.s.firmwareDate = 201007; }, 2079, 0, 120, kLangFr, 926, 268,
     kGrey, 14},
    // High-level mix.
    {"hi mix class 0 AUX unavailable", [](Store& t) { t.s.inputSource = 2, t.s.hiMixOn = 1; }, 1465, 0, 96,
     kLangEn, 314},
    {"hi mix class 1 AUX on", [](Store& t) { t.s.inputSource = 2, t.s.hiMixOn = 1, t.s.modelClass = 1; },
     1465, 0, 96, kLangEn, 283},
    {"hi mix class 1 AUX off", [](Store& t) { t.s.inputSource = 2, t.s.modelClass = 1; }, 1465, 0, 192,
     kLangEn, 425},
    {"hi mix low level unavailable",
     [](Store& t) { t.s.inputSource = 7, t.s.hiMixOn = 1, t.s.modelClass = 2; }, 1465, 0, 192, kLangEn, 419},
    // Window and hidden command buttons.
    {"close pressed", kNothing, 1268, ODS_SELECTED, 192, kLangEn, 389},
    {"settings", kNothing, 1466, 0, 120, kLangEn, 408},
    {"firmware command", kNothing, 1274, 0, 192, kLangEn, 200, 166, kGrey, 32},
    {"reset all command pressed", kNothing, 1236, ODS_SELECTED, 144, kLangEn, 199, 122, kGrey, 24},
    // A combo box id is no button kind.
    {"combo", kNothing, 1286, 0, 96, kLangEn, 0},
};

} // namespace

TEST(ButtonLook, EveryKindByTable) {
    for (const Case& c : kCases) {
        // A new Store for each row, so one row's setter never leaks into the next.
        Store t;
        c.set(t);
        // The look depends only on id, draw state, store, dpi and language. SCOPED_TRACE comes
        // after the call and before the checks, which is enough for every failure to name its row.
        const ButtonLook look = ChooseButtonLook(c.id, c.state, t.s, c.dpi, c.lang);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(look.bitmap, c.bitmap);
        // Text is expected whenever a row gives a text id or a font height. Rows with neither,
        // such as the mute and routing images and the disabled bridge, expect no text.
        EXPECT_EQ(look.hasText, c.textId != 0 || c.height != 0);
        // With a text id, the text must also equal that string loaded in the row's language, so
        // the German and French rows check the translated caption.
        if (c.textId) {
            EXPECT_EQ(look.textId, c.textId);
            EXPECT_EQ(look.text, LoadStringLang(c.textId, c.lang));
        }
        if (c.text) {
            EXPECT_EQ(look.text, QString::fromUtf8(c.text));
        }
        // Colour and height are compared only when the look has text; a wrong hasText has already
        // failed above.
        if (look.hasText) {
            EXPECT_EQ(look.color, c.color);
            EXPECT_EQ(look.fontHeight, c.height);
        }
    }
}

// The channel select button 1008 centres its name unless the name is too wide; every other id
// sampled here gets plain Center.
TEST(ButtonLook, OnlyChannelNamesFallBackToTheLeftWhenWide) {
    Store t;
    EXPECT_EQ(ChooseButtonLook(1008, 0, t.s, 96, kLangEn).align, TextAlign::CenterUnlessWide);
    for (int id : {1035, 1262, 1399, 1309, 1291, 1234, 1269})
        EXPECT_EQ(ChooseButtonLook(id, 0, t.s, 96, kLangEn).align, TextAlign::Center) << id;
}

TEST(ButtonLook, EveryOwnerDrawnIdHasAKindAndEveryFamilyIdAnImage) {
    // The 476 buttons of the window: 320 cells, 31 bypass dots, 6 x 16 per-channel buttons, 8 bridges,
    // master mute, 9 text buttons, the mix button, 3 window buttons and 7 hidden commands.
    int kinds = 0;
    // Scans ids 0 to 2199. The count must match the 476 buttons listed above, so an id added to or
    // dropped from ClassifyButton fails here.
    for (int id = 0; id < 2200; ++id)
        kinds += ClassifyButton(id).kind != ButtonKind::None;
    EXPECT_EQ(kinds, 476);
    int looks = 0;
    // Off and on states of every kind, in every class and bin: the skin paints each chosen image.
    for (int on = 0; on < 2; ++on) {
        Store t;
        // The second pass turns on what the looks read: all 20 routing bits of every channel, a
        // non-flat band 0 everywhere, each channel in its own link group, all mute and phase bits,
        // the overlay bits, high-level mix with source 3, firmwareDate 210101 and every pair
        // bridged.
        if (on) {
            for (int c = 0; c < kChannelCount; ++c) {
                t.routeMask[c] = 0xFFFFF;
                t.eqGain[c][0] = 0;
                t.linkGroups[c] = 1 << c;
            }
            t.s.muteBits = t.s.phaseBits = 0x1FFFF;
            t.s.overlayMask = 0xFFFF;
            t.s.hiMixOn = 1;
            t.s.inputSource = 3;
            t.s.firmwareDate = 210101;
            for (int& p : t.linkPair)
                p = 1;
        }
        // Model classes 0 to 4; the unknown class 7 is covered only by its table row.
        for (int cls = 0; cls < 5; ++cls) {
            t.s.modelClass = cls;
            for (int id = 0; id < 2200; ++id) {
                if (ClassifyButton(id).kind == ButtonKind::None)
                    continue;
                // Every nominal dpi bin, three draw states and two current channels (0 and 13), so
                // the marked images of both are drawn.
                for (int dpi : kDpiBinNominal) {
                    for (UINT state : {0u, UINT(ODS_SELECTED), UINT(ODS_DISABLED)}) {
                        for (int cur : {0, 13}) {
                            t.s.curChannel = cur;
                            const UINT bitmap = ChooseButtonLook(id, state, t.s, dpi, kLangEn).bitmap;
                            // On failure the id and the chosen bitmap are printed, so the missing
                            // skin image can be found.
                            EXPECT_NE(FindSkinImage(SkinKind::Bitmap, bitmap), nullptr)
                                << id << " " << bitmap;
                            ++looks;
                        }
                    }
                }
            }
        }
    }
    // Worked: 2 stores × 5 classes × 476 ids × 5 bins × 3 states × 2 current channels = 142800
    // looks. The factor 5 for the bins holds only while kDpiBinNominal has five entries.
    EXPECT_EQ(looks, 2 * 5 * 476 * 5 * 3 * 2);
}
