/*
 * Registers the texts of the phase labels, preset save, import and export, link and
 * firmware-upgrade messages. Each row pairs one id with five texts, which hold Chinese, English,
 * German, French and Italian in that order. The two phase rows repeat one text in every column,
 * leading spaces included, so those labels read alike in every language. The rows are not in
 * ascending id order, and no id appears in two rows.
 */
#include "framework/string_table.h"
#include "resources/strings/sync_string_ids.h"

KORA_STRINGS(sync_strings) {
    // Static storage keeps the rows alive after the function returns, since what it hands back
    // refers to them. A new id needs a row here with all five texts.
    static const StringRow rows[] = {
        {IDS_PHASE_0, "  0°", "  0°", "  0°", "  0°", "  0°"},
        {IDS_PHASE_180, " 180°", " 180°", " 180°", " 180°", " 180°"},
        {IDS_PRESET_SAVED, "保存数据成功！", "Save the data successfully!", "Daten erfolgreich gespeichert!",
         "Données enregistrées avec succès !", "Dati salvati correttamente!"},
        {IDS_IMPORT_FAILED, "导入失败", "Import failed", "Import fehlgeschlagen", "Échec de l'importation",
         "Importazione non riuscita"},
        {IDS_EXPORT_FAILED, "导出失败", "Export failed", "Export fehlgeschlagen", "Échec de l'exportation",
         "Esportazione non riuscita"},
        {IDS_FIRMWARE_BAD_FILE, "文件错误，升级失败！", "Error file, upgrade failed!",
         "Falsche Datei, Aktualisierung fehlgeschlagen!", "Fichier erroné, échec de la mise à jour !",
         "File errato, aggiornamento non riuscito!"},
        {IDS_FIRMWARE_BAD_SUM, "校验和错误，升级失败！", "Error checksum, upgrade failed!",
         "Prüfsumme falsch, Aktualisierung fehlgeschlagen!",
         "Somme de contrôle erronée, échec de la mise à jour !",
         "Checksum errato, aggiornamento non riuscito!"},
        {IDS_FIRMWARE_CHOOSE, "请导入升级文件。", "Please import the upgrade file.",
         "Bitte die Aktualisierungsdatei laden.", "Veuillez importer le fichier de mise à jour.",
         "Importare il file di aggiornamento."},
        {IDS_FIRMWARE_STALLED, "设备已停止响应，升级已终止。",
         "The device stopped answering; the upgrade was ended.",
         "Das Gerät antwortet nicht mehr; die Aktualisierung wurde beendet.",
         "L'appareil ne répond plus ; la mise à jour a été arrêtée.",
         "Il dispositivo non risponde più; l'aggiornamento è stato interrotto."},
        {IDS_NOT_LINKED, "DSP未连接，未发送任何内容。", "The DSP is not connected; nothing was sent.",
         "Der DSP ist nicht verbunden; es wurde nichts gesendet.",
         "Le DSP n'est pas connecté ; rien n'a été envoyé.",
         "Il DSP non è collegato; non è stato inviato nulla."},
        {IDS_PRESET_SAVE_FAILED, "保存失败！", "Save failed!", "Speichern fehlgeschlagen!",
         "Échec de l'enregistrement !", "Salvataggio non riuscito!"},
    };
    return rows;
}
