#include "framework/string_table.h"
#include "resources/strings/settings_string_ids.h"

// The crossover lists' texts, which the main window shows too; one row each.
KORA_STRINGS(settings_shared_strings) {
    static const StringRow rows[] = {
        {IDS_FILTER_BUTTERWORTH, "巴特沃斯", "Butterworth", "Butterworth", "Butterworth", "Butterworth"},
        {IDS_FILTER_BESSEL, "贝塞尔", "Bessel", "Bessel", "Bessel", "Bessel"},
        {IDS_FILTER_LINKWITZ, "林克威治", "Linkwitz Riley", "Linkwitz Riley", "Linkwitz Riley",
         "Linkwitz Riley"},
        {IDS_SLOPE_OFF, "     关", "     OFF", "     AUS", "     ARRÊT", "     SPENTO"},
    };
    return rows;
}
