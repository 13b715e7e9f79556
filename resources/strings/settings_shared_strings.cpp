#include "framework/string_table.h"
#include "resources/strings/settings_string_ids.h"

// Texts the main window shows too; one row each, kept here until the main window's tables carry them.
KORA_STRINGS(settings_shared_strings) {
    static const StringRow rows[] = {
        {IDS_FILTER_BUTTERWORTH, "巴特沃斯", "Butterworth", "Butterworth", "Butterworth", "Butterworth"},
        {IDS_FILTER_BESSEL, "贝塞尔", "Bessel", "Bessel", "Bessel", "Bessel"},
        {IDS_FILTER_LINKWITZ, "林克威治", "Linkwitz Riley", "Linkwitz Riley", "Linkwitz Riley",
         "Linkwitz Riley"},
        {IDS_SLOPE_OFF, "     关", "     OFF", "     AUS", "     ARRÊT", "     SPENTO"},
        {IDS_RESET_EQ_TITLE, "重置均衡", "ResetEQ", "EQ zurücksetzen", "Réinit. EQ", "Azzera EQ"},
        {IDS_SOURCE_HIGH, "高电平", "High Level", "Hochpegel", "Haut niveau", "Alto livello"},
        {130, "AUX", "AUX", "AUX", "AUX", "AUX"},
        {131, "蓝牙", "Bluetooth", "Bluetooth", "Bluetooth", "Bluetooth"},
        {132, "模拟蓝牙/AUX2", "Analog BT/AUX2", "Analog BT/AUX2", "BT analogique/AUX2", "BT analogico/AUX2"},
        {IDS_SOURCE_COAXIAL, "同轴", "Coaxial", "Koaxial", "Coaxial", "Coassiale"},
        {IDS_SOURCE_AUX12, "AUX1&AUX2", "AUX1&AUX2", "AUX1&AUX2", "AUX1&AUX2", "AUX1&AUX2"},
        {IDS_FIRMWARE_UPDATE, "固件升级", "Firmware Updata", "Firmware-Update", "Mise à jour firmware",
         "Aggiorna firmware"},
        {IDS_DELAY_CALC_TITLE, "延时计算", "Delay Calc", "Verzögerungsrechner", "Calcul des retards",
         "Calcolo ritardi"},
        {IDS_DELAY_GROUP_TITLE, "延时分组", "Delay Group", "Verzögerungsgruppen", "Groupes de retard",
         "Gruppi di ritardo"},
        {IDS_SUB_SETUP_TITLE, "低音设置", "SUB SETUP", "SUBWOOFER", "CAISSONS", "SUBWOOFER"},
    };
    return rows;
}
