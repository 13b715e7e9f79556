// Template 102 as the main dialog relies on it: every control once, of its kind, hidden where it must be.
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "framework/dialog_template.h"
#include "framework/string_table.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

const DialogTemplate& MainTemplate() {
    const DialogTemplate* t = FindDialogTemplate(102);
    EXPECT_NE(t, nullptr);
    return *t;
}

// Maps each control id to its row. A repeated id overwrites the earlier entry, so the map ends up
// with fewer keys than the template has controls, and the first test relies on that to catch a
// reused id.
std::map<UINT, const ControlTemplate*> ById() {
    std::map<UINT, const ControlTemplate*> rows;
    for (const ControlTemplate& c : MainTemplate().controls)
        rows[c.id] = &c;
    return rows;
}

} // namespace

// Pins the window's size, the missing caption and the count of each kind of control. The five
// kinds listed add up to the total (477 + 128 + 397 + 10 + 48 = 1060), so no control of any other
// kind can be present. 476 of the 477 buttons are owner-drawn, which leaves exactly one plain
// button.
TEST(MainTemplate, HoldsEachControlOnceWithTheKindCounts) {
    const DialogTemplate& t = MainTemplate();
    EXPECT_EQ(t.cx, 759);
    EXPECT_EQ(t.cy, 414);
    EXPECT_EQ(t.style & WS_CAPTION, 0u);
    // Uses ASSERT so that the per-kind counts below are never checked against a template of the
    // wrong size.
    ASSERT_EQ(t.controls.size(), 1060u);
    EXPECT_EQ(ById().size(), 1060u) << "a control id is used twice";

    std::map<ControlKind, int> kinds;
    int ownerDrawn = 0;
    for (const ControlTemplate& c : t.controls) {
        ++kinds[c.kind];
        if (c.kind == ControlKind::Button && (c.style & BS_OWNERDRAW))
            ++ownerDrawn;
    }
    EXPECT_EQ(kinds[ControlKind::Button], 477);
    EXPECT_EQ(ownerDrawn, 476);
    EXPECT_EQ(kinds[ControlKind::Edit], 128);
    EXPECT_EQ(kinds[ControlKind::Static], 397);
    EXPECT_EQ(kinds[ControlKind::ComboBox], 10);
    EXPECT_EQ(kinds[ControlKind::Slider], 48);
    // Neither standard dialog id may appear among this template's controls.
    EXPECT_EQ(ById().count(IDOK), 0u);
    EXPECT_EQ(ById().count(IDCANCEL), 0u);
}

TEST(MainTemplate, ControlsTheUserWorksWithAreShownAndCommandStandInsHidden) {
    // rows.at throws on an id the template lacks, so a stale table entry fails the test instead of
    // reading past the map.
    const auto rows = ById();
    std::vector<int> shown = {IDC_SETUP,       IDC_MINIMIZE,           IDC_CLOSE,
                              IDC_MASTER_MUTE, IDC_MASTER_VOLUME_EDIT, IDC_MASTER_VOLUME_SLIDER};
    // Each 2-D route table is read as one flat run of 16 * 20 = 320 ints, starting at element
    // [0][0].
    for (const int* row : {&kRouteButtonId[0][0], &kRouteLabelId[0][0]})
        shown.insert(shown.end(), row, row + 16 * 20);
    for (const int* table :
         {kChannelButtonId, kPhaseButtonId, kMuteButtonId, kDelayUnitButtonId, kLinkButtonId, kCurveButtonId,
          kChGainEditId, kChGainSliderId, kDelayEditId, kDelayLabelId})
        shown.insert(shown.end(), table, table + 16);
    shown.insert(shown.end(), kBridgeButtonId, kBridgeButtonId + 8);
    // The band gain edits, bypasses and labels have no tables of their own. Their ids are
    // consecutive, so band b uses its first id + b. For example, band 30 uses first + 30.
    for (int b = 0; b < 31; ++b)
        for (int id : {kEqFreqEditId[b], kEqQEditId[b], kEqGainSliderId[b], kEqGainEditFirstId + b,
                       kBandBypassFirstId + b, kBandLabelFirstId + b})
            shown.push_back(id);
    for (int id : shown)
        EXPECT_FALSE(rows.at(static_cast<UINT>(id))->hidden) << id;
    // The secondary dialogs click these by id; the user never sees them.
    for (UINT id : {IDC_CMD_SAVE_DSP, IDC_CMD_SAVE_PC, IDC_CMD_LOAD_DSP, IDC_CMD_LOAD_PC, IDC_CMD_SOURCE,
                    IDC_CMD_FIRMWARE})
        EXPECT_TRUE(rows.at(id)->hidden) << id;
}

TEST(MainTemplate, IdTablesNameControlsOfTheirKind) {
    const auto rows = ById();
    // An id missing from the template maps to Custom, which no table expects. A missing id
    // therefore shows up as a kind mismatch rather than an exception.
    auto kindOf = [&](int id) {
        auto it = rows.find(static_cast<UINT>(id));
        return it == rows.end() ? ControlKind::Custom : it->second->kind;
    };
    struct Table {
        const char* name;
        const int* ids;
        int count;
        ControlKind kind;
    };
    const Table tables[] = {
        {"route cells", &kRouteButtonId[0][0], 320, ControlKind::Button},
        {"route labels", &kRouteLabelId[0][0], 320, ControlKind::Static},
        {"channel", kChannelButtonId, 16, ControlKind::Button},
        {"phase", kPhaseButtonId, 16, ControlKind::Button},
        {"mute", kMuteButtonId, 16, ControlKind::Button},
        {"delay unit", kDelayUnitButtonId, 16, ControlKind::Button},
        {"link", kLinkButtonId, 16, ControlKind::Button},
        {"curve", kCurveButtonId, 16, ControlKind::Button},
        {"bridge", kBridgeButtonId, 8, ControlKind::Button},
        {"level edit", kChGainEditId, 16, ControlKind::Edit},
        {"level slider", kChGainSliderId, 16, ControlKind::Slider},
        {"delay edit", kDelayEditId, 16, ControlKind::Edit},
        {"delay label", kDelayLabelId, 16, ControlKind::Static},
        {"eq freq", kEqFreqEditId, 31, ControlKind::Edit},
        {"eq q", kEqQEditId, 31, ControlKind::Edit},
        {"eq slider", kEqGainSliderId, 31, ControlKind::Slider},
        {"combos", kComboId, 10, ControlKind::ComboBox},
    };
    for (const Table& t : tables)
        for (int i = 0; i < t.count; ++i)
            EXPECT_EQ(kindOf(t.ids[i]), t.kind) << t.name << " entry " << i << " id " << t.ids[i];
    for (int b = 0; b < 31; ++b) {
        EXPECT_EQ(kindOf(kEqGainEditFirstId + b), ControlKind::Edit);
        EXPECT_EQ(kindOf(kBandBypassFirstId + b), ControlKind::Button);
        const ControlTemplate* label = rows.at(kBandLabelFirstId + b);
        EXPECT_EQ(label->kind, ControlKind::Static);
        // Band labels read "1" to "31", which is b + 1 for b = 0..30.
        EXPECT_STREQ(label->text, std::to_string(b + 1).c_str());
    }
    // No id stands for two controls of the tables.
    std::set<int> seen;
    // insert reports false for an id that any earlier entry of any table already took. This
    // catches ids shared across tables as well as repeats within one table.
    for (const Table& t : tables)
        for (int i = 0; i < t.count; ++i)
            EXPECT_TRUE(seen.insert(t.ids[i]).second) << t.name << " entry " << i << " id " << t.ids[i];
}

TEST(MainTemplate, MuteButtonsStartWithTheUnmutedMarker) {
    // The mute handlers decide from this text, so it must be there before the first click.
    const auto rows = ById();
    // Building the vector from std::begin/std::end takes the mute table's length from the array
    // itself. The master mute is then added after it.
    std::vector<int> ids(std::begin(kMuteButtonId), std::end(kMuteButtonId));
    ids.push_back(IDC_MASTER_MUTE);
    for (int id : ids) {
        const ControlTemplate* button = rows.at(static_cast<UINT>(id));
        // ASSERT ends this test before EXPECT_STREQ could be handed a null text.
        ASSERT_NE(button->text, nullptr) << id;
        EXPECT_STREQ(button->text, "非静音") << id;
    }
}

TEST(MainTemplate, RouteLabelsAnswerClicksAndCarryTheirInputName) {
    // Every row names the inputs alike: a column's label is the same text in each row, and a named
    // input has its text in every language.
    const auto rows = ById();
    for (int col = 0; col < 20; ++col) {
        // Row 0's string id is the reference that every other row of the column must match. A
        // value of 0 means the column has no string, so the per-language check is skipped for it.
        const UINT text = rows.at(kRouteLabelId[0][col])->textId;
        for (WORD lang : {kLangZh, kLangEn, kLangDe, kLangFr, kLangIt}) {
            if (text != 0) {
                EXPECT_FALSE(LoadStringLang(text, lang).isEmpty())
                    << "column " << col << " language " << lang;
            }
        }
        for (int row = 0; row < 16; ++row) {
            const ControlTemplate* label = rows.at(kRouteLabelId[row][col]);
            EXPECT_TRUE(label->style & SS_NOTIFY);
            EXPECT_EQ(label->textId, text) << "row " << row << " column " << col;
        }
    }
    // Ties two specific cells to their text: row 3, column 8 in English and row 0, column 19 in
    // German.
    EXPECT_EQ(LoadStringLang(rows.at(kRouteLabelId[3][8])->textId, kLangEn), "Opt-L");
    EXPECT_EQ(LoadStringLang(rows.at(kRouteLabelId[0][19])->textId, kLangDe), "Hi.12");
}

TEST(MainTemplate, ControlsOfTheFirstEightChannelsLieInsideTheWindow) {
    const auto rows = ById();
    auto inside = [&](int id) {
        const ControlTemplate* c = rows.at(static_cast<UINT>(id));
        // A control fits if it starts at or after the origin and its far edges stay within 759 x
        // 414, the template size checked earlier. For example, x = 700 with cx = 59 passes, while
        // cx = 60 fails.
        return c->x >= 0 && c->y >= 0 && c->x + c->cx <= 759 && c->y + c->cy <= 414;
    };
    for (int ch = 0; ch < 8; ++ch) {
        for (const int* table :
             {kChannelButtonId, kChGainEditId, kChGainSliderId, kMuteButtonId, kPhaseButtonId, kLinkButtonId,
              kDelayUnitButtonId, kDelayLabelId, kDelayEditId, kCurveButtonId})
            EXPECT_TRUE(inside(table[ch])) << "channel " << ch + 1 << " id " << table[ch];
        // Only route columns 0 to 11 are checked for position. The remaining eight columns of each
        // row are not.
        for (int col = 0; col < 12; ++col)
            EXPECT_TRUE(inside(kRouteButtonId[ch][col]));
    }
    for (int id : {1267, 1268, 1466, 1059, 1060, 1200, 1051, 1052, 1233})
        EXPECT_TRUE(inside(id)) << id;
}

// Compares template 556's ids as a std::set. Order does not matter, but any extra or missing id
// fails the comparison. Its OK button must also be hidden.
TEST(OtherTemplates, ChooserAndAboutBoxHaveTheirControls) {
    const DialogTemplate* logo = FindDialogTemplate(556);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->cx, 406);
    EXPECT_EQ(logo->cy, 191);
    std::set<UINT> ids;
    for (const ControlTemplate& c : logo->controls) {
        ids.insert(c.id);
        if (c.id == IDOK) {
            EXPECT_TRUE(c.hidden);
        }
    }
    EXPECT_EQ(ids, (std::set<UINT>{1, 2, 1538, 1539, 1398, 1399, 1541, 1545, 1400, 1737, 1542, 1543, 1544,
                                   1738, 1739, 1546, 1540}));

    const DialogTemplate* about = FindDialogTemplate(100);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->cx, 170);
    EXPECT_EQ(about->cy, 75);
    // Unlike the main template, which must have no WS_CAPTION, template 100 must carry one.
    EXPECT_TRUE(about->style & WS_CAPTION);
}
