// Row labels of the mixer dialog that only it shows (the other input names are the main window's).
#include "framework/string_table.h"

KORA_STRINGS(mixer_strings) {
    static const StringRow rows[] = {
        // id    zh        en        de        fr        it
        {228, "H/L7", "H/L7", nullptr, nullptr, nullptr},
        {229, "H/L8", "H/L8", nullptr, nullptr, nullptr},
        {249, "AUX3", "AUX3", nullptr, nullptr, nullptr},
        {250, "AUX4", "AUX4", nullptr, nullptr, nullptr},
        {879, "H/L9", "H/L9", nullptr, nullptr, nullptr},
        {880, "H/L10", "H/L10", nullptr, nullptr, nullptr},
        {881, "H/L11", "H/L11", nullptr, nullptr, nullptr},
        {882, "H/L12", "H/L12", nullptr, nullptr, nullptr},
    };
    return rows;
}
