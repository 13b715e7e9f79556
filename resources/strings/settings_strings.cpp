// Texts of the setting dialogs (ids in settings_string_ids.h).
#include "framework/string_table.h"
#include "resources/strings/settings_string_ids.h"

// Rows use the constants of settings_string_ids.h. Some of those names also exist in
// painting_string_ids.h with other values (IDS_UNIT_CM is 221 here and 125 there, IDS_RESET_ALL is
// 293 here and 122 there), so the header a caller includes decides which row a name reaches. The
// language names are identical in all five columns, so each language is listed under its own name
// whatever the current language.
KORA_STRINGS(settings_strings) {
    // Markers differ by row: IDS_FW_ID uses %s, which suits a printf-style formatter, while
    // IDS_LANGUAGE_NOT_SAVED uses %1, which suits QString::arg. Every translation keeps its row's
    // marker, so one call fills any language. Spacing is part of the text: IDS_DC_DETECT ends with
    // a blank and the two reset rows start with one in every column, and IDS_POWER_SAVE uses
    // full-width parentheses throughout.
    static const StringRow rows[] = {
        // id  zh  en  de  fr  it
        {IDS_AFTER_RESTART, "重启软件后生效。", "After restarting the software, it takes effect.",
         "Die Änderung wirkt nach einem Neustart der Software.",
         "La modification prendra effet au redémarrage du logiciel.",
         "La modifica avrà effetto al riavvio del software."},
        {IDS_FACTORY_RESET, "恢复出厂设置", "Factory Reset", "Werkseinstellungen", "Réglages d'usine",
         "Ripristino di fabbrica"},
        {IDS_DELAY_CALC_BUTTON, "延时计算", "Delay Calc", "Berechnen", "Calculer", "Calcola"},
        {IDS_DELAY_RESET, "重置", "Reset", "Zurücksetzen", "Réinitialiser", "Azzera"},
        {IDS_LANG_ZH, "简体中文", "简体中文", "简体中文", "简体中文", "简体中文"},
        {IDS_LANG_EN, "English", "English", "English", "English", "English"},
        {IDS_FACTORY_QUESTION, "此操作将恢复出厂设置！", "This operation will restore factory settings!",
         "Dieser Vorgang stellt die Werkseinstellungen wieder her!",
         "Cette opération rétablit les réglages d'usine !",
         "Questa operazione ripristina le impostazioni di fabbrica!"},
        {IDS_LANG_AUTO, "自动", "Auto", "Automatisch", "Auto", "Automatica"},
        {IDS_UNIT_CM, "单位：厘米", "Unit:cm", "Einheit: cm", "Unité : cm", "Unità: cm"},
        {IDS_SETUP_TITLE, "设置", "Setup", "Einstellungen", "Réglages", "Impostazioni"},
        {IDS_MIX_LEVEL, "高电平混音音量：", "High Level Mix Vol:", "Hochpegel-Mischung:",
         "Volume mixage haut niveau :", "Volume mix alto livello:"},
        {IDS_LANGUAGE, "语言：", "Language:", "Sprache:", "Langue :", "Lingua:"},
        {IDS_CURRENT_NAME, "当前通道名称", "Name of the current channel.", "Name des Kanals.",
         "Nom actuel du canal.", "Nome attuale del canale."},
        {IDS_NEW_NAME, "请输入新的名称", "Please enter the name you need.", "Bitte den neuen Namen eingeben.",
         "Veuillez saisir le nouveau nom.", "Inserire il nuovo nome."},
        {IDS_SIGNAL_DETECT, "音频信号检测", "Audio Signal Detect", "Signalerkennung", "Détection du signal",
         "Rilevamento segnale"},
        {IDS_DC_DETECT, "直流检测 ", "DC Detect ", "DC-Erkennung ", "Détection CC ", "Rilevamento CC "},
        {IDS_FW_NO_COUNTDOWN, "否", "NO", "NEIN", "NON", "NO"},
        {IDS_FW_QUESTION, "请核对固件ID，确认是否需要升级？",
         "Please check the firmware ID to confirm whether you need to upgrade?",
         "Bitte prüfen Sie die Firmware-ID: soll aktualisiert werden?",
         "Vérifiez l'ID du firmware : faut-il le mettre à jour ?",
         "Controllare l'ID del firmware: aggiornare?"},
        {IDS_FW_ID, "固件ID：%s", "Firmware ID: %s", "Firmware-ID: %s", "ID du firmware : %s",
         "ID firmware: %s"},
        {IDS_LANG_DE, "Deutsch", "Deutsch", "Deutsch", "Deutsch", "Deutsch"},
        {IDS_SELECT_CHANNEL, "请选择通道", "Please select channel", "Bitte Kanäle wählen",
         "Veuillez choisir les canaux", "Selezionare i canali"},
        {IDS_DELAY_GROUP_SET, "延时分组设置", "Delay Group Set", "Verzögerungsgruppen", "Groupes de retard",
         "Gruppi di ritardo"},
        {IDS_UP_TO_FOUR, "（最多4个通道）", "(Up to 4 channels)", "(höchstens 4 Kanäle)",
         "(4 canaux au plus)", "(al massimo 4 canali)"},
        {IDS_SAVE, "保存", "Save", "Speichern", "Enregistrer", "Salva"},
        {IDS_AUTO_MUTE, "自动静音", "Auto Mute", "Auto-Stumm", "Sourdine auto", "Muto automatico"},
        {IDS_POWER_SAVE, "节能（30S-600S）", "Power Save（30S-600S）", "Energiesparen（30S-600S）",
         "Économie（30S-600S）", "Risparmio（30S-600S）"},
        {IDS_LANG_FR, "Français", "Français", "Français", "Français", "Français"},
        {IDS_LANG_IT, "Italiano", "Italiano", "Italiano", "Italiano", "Italiano"},
        {IDS_UNIT_INCH, "单位：英寸", "Unit: In", "Einheit: Zoll", "Unité : pouce", "Unità: pollici"},
        {IDS_UNIT_MS, "单位：毫秒", "Unit: ms", "Einheit: ms", "Unité : ms", "Unità: ms"},
        {IDS_RESET_SELECTED, " 重置当前通道", " Reset selected channels", " Gewählten Kanal zurücksetzen",
         " Réinitialiser le canal choisi", " Azzera il canale scelto"},
        {IDS_RESET_ALL, " 重置所有通道", " Reset all channels", " Alle Kanäle zurücksetzen",
         " Réinitialiser tous les canaux", " Azzera tutti i canali"},
        {IDS_OFF, "关", "OFF", "AUS", "ARRÊT", "SPENTO"},
        {IDS_ON, "开", "ON", "EIN", "MARCHE", "ACCESO"},
        {IDS_LANGUAGE_NOT_SAVED, "无法保存语言设置（%1），语言未改变。",
         "The language could not be saved (%1); the language stays as it was.",
         "Die Sprache konnte nicht gespeichert werden (%1); sie bleibt unverändert.",
         "La langue n'a pas pu être enregistrée (%1) ; elle reste inchangée.",
         "Impossibile salvare la lingua (%1); la lingua resta invariata."},
        {IDS_SOURCE_PROMPT, "请选择DSP设备输入音源。选择蓝牙或者同轴/光纤源时，关机不记忆。",
         "Please select the DSP device to input the sound source. As if select bluetooth mode or "
         "Coaxial/Fiber "
         "source, will not remember when power off.",
         "Bitte die Eingangsquelle des Geräts wählen. Bluetooth und Koaxial/Optisch werden beim Ausschalten "
         "nicht "
         "gespeichert.",
         "Veuillez choisir la source d'entrée de l'appareil. Bluetooth et coaxial/optique ne sont pas "
         "conservés à "
         "l'arrêt.",
         "Selezionare la sorgente d'ingresso del dispositivo. Bluetooth e coassiale/ottico non vengono "
         "memorizzati allo spegnimento."},
    };
    // The source prompt is split into adjacent literals that the compiler joins into one string.
    // The blank that ends each piece, as in "Coaxial/Fiber " or "nicht ", is what separates the
    // words, and dropping it would run them together. No column in this table is nullptr, so none
    // of these texts falls back to English.
    return rows;
}
