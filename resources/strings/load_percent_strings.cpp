/*
 * Supplies the loading notice's two lines, asking the user not to disconnect or switch off the DSP
 * and to wait, plus its cancel label, which reads "Cancel" in the en, de, fr and it columns alike.
 */
#include "framework/string_table.h"
#include "resources/templates/load_percent_ids.h"

KORA_STRINGS(load_percent_strings) {
    static const StringRow rows[] = {
        {IDS_LOAD_PERCENT_LINE1, "正在加载，请不要断开连接或者关掉DSP电源",
         "Loading, please do not disconnect or turn off the DSP power",
         "Wird geLaden, bitte den DSP nicht trennen oder ausschalten",
         "Chargement en cours, ne déconnecter pas et n´éteigner pas le DSP",
         "caricamento in corso , non scollegare o spegnere il DSP"},
        {IDS_LOAD_PERCENT_LINE2, "请等待，谢谢！", "Please wait, thank you!", "Bitte warten, danke！",
         "Merci de patienter", "Per favore aspetta, grazie！"},
        {IDS_LOAD_PERCENT_CANCEL, "取消", "Cancel", "Cancel", "Cancel", "Cancel"},
    };
    return rows;
}
