// Questions of the EQ page and the channel links (%s: channel names).
#include "framework/string_table.h"
#include "resources/strings/eq_page_string_ids.h"

// Each row lists zh, en, de, fr and it. Rows 271 and 273 take two %s channel names, and every
// translation keeps both markers in the same order (for 271, source before target), so one
// formatting call fills any language.
KORA_STRINGS(eq_page_strings) {
    // Static, because the index keeps pointers into this array rather than copies of the rows.
    static const StringRow rows[] = {
        // id    zh    en    de    fr    it
        {145, "全部复位？复位后将无法恢复。", "Reset all? It is not recoverable after reset.",
         "Alles zurücksetzen? Nach dem Zurücksetzen nicht wiederherstellbar.",
         "Tout réinitialiser ? Impossible de revenir en arrière après la réinitialisation.",
         "Ripristinare tutto? Dopo il ripristino non è recuperabile."},
        {271, "确定要将%s的EQ和滤波器设置复制到%s吗？",
         "Are you sure to copy %s setting of EQ and Filter to %s？",
         "Sollen die EQ- und Filtereinstellungen von %s wirklich nach %s kopiert werden?",
         "Voulez-vous vraiment copier les réglages EQ et filtre de %s vers %s ?",
         "Copiare davvero le impostazioni EQ e filtro di %s su %s?"},
        {273, "确定要将%s和%s设为桥接模式吗？", "Are you sure you want to set %s and %s to bridge mode?",
         "Sollen %s und %s wirklich im Brückenmodus betrieben werden?",
         "Voulez-vous vraiment mettre %s et %s en mode pont ?",
         "Impostare davvero %s e %s in modalità ponte?"},
    };
    return rows;
}
