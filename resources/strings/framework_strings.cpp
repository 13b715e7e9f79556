// Texts of the framework's own message-box buttons.
#include "framework/message_box.h"
#include "framework/string_table.h"

// Every column is filled, so these message-box buttons never fall back to English; the ids come
// from framework/message_box.h.
KORA_STRINGS(framework_strings) {
    static const StringRow rows[] = {
        {IDS_FW_OK, "确定", "OK", "OK", "OK", "OK"},
        {IDS_FW_CANCEL, "取消", "Cancel", "Abbrechen", "Annuler", "Annulla"},
        {IDS_FW_YES, "是", "Yes", "Ja", "Oui", "Sì"},
        {IDS_FW_NO, "否", "No", "Nein", "Non", "No"},
    };
    return rows;
}
