// Texts the main window's layout writes: the routing labels that change with the model class and the
// input source, and the first source of the 8-channel models.
#include "framework/string_table.h"

KORA_STRINGS(main_layout_strings) {
    static const StringRow rows[] = {
        // id    zh        en        de        fr        it
        {222, "H/L1", "H/L1", nullptr, nullptr, nullptr},
        {223, "H/L2", "H/L2", nullptr, nullptr, nullptr},
        {224, "H/L3", "H/L3", nullptr, nullptr, nullptr},
        {225, "H/L4", "H/L4", nullptr, nullptr, nullptr},
        {226, "H/L5", "H/L5", nullptr, nullptr, nullptr},
        {227, "H/L6", "H/L6", nullptr, nullptr, nullptr},
        {255, "Low.1", "Low.1", nullptr, nullptr, nullptr},
        {256, "Low.2", "Low.2", nullptr, nullptr, nullptr},
        {257, "Low.3", "Low.3", nullptr, nullptr, nullptr},
        {258, "Low.4", "Low.4", nullptr, nullptr, nullptr},
        {259, "Low.5", "Low.5", nullptr, nullptr, nullptr},
        {260, "Low.6", "Low.6", nullptr, nullptr, nullptr},
        {261, "同轴L", "COA-L", "Koax-L", "Coax-G", "Coax-S"},
        {262, "同轴R", "COA-R", "Koax-R", "Coax-D", "Coax-D"},
        {287, "高/低电平", "H/L Level", "H/N-Pegel", "Niv. H/B", "Liv. A/B"},
    };
    return rows;
}
