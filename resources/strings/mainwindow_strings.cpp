// Texts of the main window's templates (102, 100, 556) and of the application start-up.
#include "framework/string_table.h"
#include "resources/strings/mainwindow_string_ids.h"

// Rows mix literal ids with constants from mainwindow_string_ids.h; the index finds a row by id
// alone, so the order of rows here does not matter. A nullptr column falls back to English, never
// to Chinese: for 30101 a German UI shows "APP:" while a Chinese one shows "Software:", and 30103
// shows "Cancel" in German but "退出" in Chinese. Labels that read the same in every language, such
// as "BTL", "Q" and "Hi.1", therefore fill only the zh and en columns.
KORA_STRINGS(mainwindow_strings) {
    // The Basis rows are not consecutive: CH1..CH6 are 103..108, but CH7 and CH8 are 169 and 170,
    // so past CH6 the id for channel n is not 103 + n - 1. The Hi rows split the same way:
    // Hi.1..Hi.6 are 187..192, Hi.7 and Hi.8 are 216 and 217, and Hi.9..Hi.12 are 875..878. Row
    // 102 repeats the texts of row 111 in settings_shared_strings.cpp under another id.
    static const StringRow rows[] = {
        // id    zh             en                  de                     fr                     it
        {101, "关于", "About", "Information", "Information", "Informazione"},
        {219, "进入", "Enter", "Weiter", "Valider", "Conferma"},
        {57344, "提示", "Prompt", "Hinweis", "Message", "Avviso"},

        // About box: caption, the two labels and the button.
        {30100, "关于", "About", "Information", "Information", "Informazione"},
        {30101, "Software:", "APP:", nullptr, nullptr, nullptr},
        {30102, "Firmware:", "MCU:", nullptr, nullptr, nullptr},
        {30103, "退出", "Cancel", nullptr, nullptr, nullptr},

        // Labels of the main window (template 102).
        {140, "音源: ", "SRC: ", "QUELLE: ", "SRC: ", "SORG: "},
        {171, "BTL", "BTL", nullptr, nullptr, nullptr},
        {172, "联动", "Link", "Link", "Lien", "Link"},
        {177, "高电平混音", "Hi.Level Mixing", "Hi.Pegel-Mix", "Mix. haut niv.", "Mix alto liv."},
        {178, "序号", "ID", "Nr", "N°", "N."},
        {179, "频率", "Freq", "Freq", "Fréq", "Freq"},
        {180, "增益", "Gain", "Pegel", "Gain", "Guad."},
        {181, "Q", "Q", nullptr, nullptr, nullptr},
        {182, "直通", "Bypass", "Bypass", "Bypass", "Bypass"},
        {183, "延时", "Del", "Verz", "Ret", "Rit"},
        {184, "已连接", "Connected", "Verbunden", "Connecté", "Connesso"},
        {185, "未连接", "Disconnect", "Getrennt", "Déconnecté", "Disconnesso"},
        {IDS_LINK_OUT_OF_STEP, "未同步", "Not in step", "Asynchron", "Désynchronisé", "Non allineato"},
        {IDS_SETUP_NOT_IN_STEP, "正在读取设备或设备未同步：更改未被接受。请在显示“已连接”后重试。",
         "The device is being read or is not in step: the change was not taken. Make it again once the "
         "device shows Connected.",
         "Das Gerät wird gerade gelesen oder ist nicht synchron: Die Änderung wurde nicht übernommen. "
         "Nehmen Sie sie erneut vor, sobald das Gerät „Verbunden“ anzeigt.",
         "L'appareil est en cours de lecture ou n'est pas synchronisé : la modification n'a pas été prise "
         "en compte. Refaites-la lorsque l'appareil affiche « Connecté ».",
         "Il dispositivo è in lettura o non è allineato: la modifica non è stata accettata. Ripeterla "
         "quando il dispositivo risulta «Connesso»."},
        {IDS_FILE_NOT_IN_STEP, "设备未同步：文件未加载。请在设备显示“已连接”后重新加载。",
         "The device is not in step: the file was not loaded. Load it again once the device shows Connected.",
         "Das Gerät ist nicht synchron: Die Datei wurde nicht geladen. Laden Sie sie erneut, sobald "
         "das Gerät „Verbunden“ anzeigt.",
         "L'appareil n'est pas synchronisé : le fichier n'a pas été chargé. Chargez-le à nouveau lorsque "
         "l'appareil affiche « Connecté ».",
         "Il dispositivo non è allineato: il file non è stato caricato. Caricarlo di nuovo quando il "
         "dispositivo risulta «Connesso»."},
        {186, "总音量", "Master Volume", "Gesamtlautstärke", "Volume principal", "Volume generale"},
        {211, "默认", "Default", "Standard", "Défaut", "Predefinito"},
        {230, "高通滤波器", "Highpass Filter", "Hochpassfilter", "Filtre passe-haut", "Filtro passa-alto"},
        {231, "低通滤波器", "Lowpass Filter", "Tiefpassfilter", "Filtre passe-bas", "Filtro passa-basso"},
        {232, "类型", "Type", "Typ", "Type", "Tipo"},
        {233, "斜率", "Oct", "Okt", "Oct", "Ott"},
        {282, "输入", "IN", "EIN", "ENT", "ING"},

        // Items of the link combo boxes (the filter and source items are in the settings and painting
        // tables).
        // "     OFF" keeps its five blanks.
        {102, "     关", "     OFF", "     AUS", "     ARRÊT", "     SPENTO"},
        {103, "以CH1为准", "Basis of CH1", "Basis CH1", "Base CH1", "Base CH1"},
        {104, "以CH2为准", "Basis of CH2", "Basis CH2", "Base CH2", "Base CH2"},
        {105, "以CH3为准", "Basis of CH3", "Basis CH3", "Base CH3", "Base CH3"},
        {106, "以CH4为准", "Basis of CH4", "Basis CH4", "Base CH4", "Base CH4"},
        {107, "以CH5为准", "Basis of CH5", "Basis CH5", "Base CH5", "Base CH5"},
        {108, "以CH6为准", "Basis of CH6", "Basis CH6", "Base CH6", "Base CH6"},
        {169, "以CH7为准", "Basis of CH7", "Basis CH7", "Base CH7", "Base CH7"},
        {170, "以CH8为准", "Basis of CH8", "Basis CH8", "Base CH8", "Base CH8"},

        // Input labels of the routing matrix.
        {187, "Hi.1", "Hi.1", nullptr, nullptr, nullptr},
        {188, "Hi.2", "Hi.2", nullptr, nullptr, nullptr},
        {189, "Hi.3", "Hi.3", nullptr, nullptr, nullptr},
        {190, "Hi.4", "Hi.4", nullptr, nullptr, nullptr},
        {191, "Hi.5", "Hi.5", nullptr, nullptr, nullptr},
        {192, "Hi.6", "Hi.6", nullptr, nullptr, nullptr},
        {193, "AUX1", "AUX1", nullptr, nullptr, nullptr},
        {194, "AUX2", "AUX2", nullptr, nullptr, nullptr},
        {195, "光纤L", "Opt-L", "Opt-L", "Opt-G", "Ott-S"},
        {196, "光纤R", "Opt-R", "Opt-R", "Opt-D", "Ott-D"},
        {197, "蓝牙L", "BT-L", "BT-L", "BT-G", "BT-S"},
        {198, "蓝牙R", "BT-R", "BT-R", "BT-D", "BT-D"},
        {216, "Hi.7", "Hi.7", nullptr, nullptr, nullptr},
        {217, "Hi.8", "Hi.8", nullptr, nullptr, nullptr},
        {875, "Hi.9", "Hi.9", nullptr, nullptr, nullptr},
        {876, "Hi.10", "Hi.10", nullptr, nullptr, nullptr},
        {877, "Hi.11", "Hi.11", nullptr, nullptr, nullptr},
        {878, "Hi.12", "Hi.12", nullptr, nullptr, nullptr},
    };
    // The optical and Bluetooth labels change their left/right letter per language (G/D in French,
    // S/D in Italian), so only the id, not the text, tells which side a label names. Rows 184 and
    // 185 are the texts behind IDS_LINK_CONNECTED and IDS_LINK_DISCONNECT.
    return rows;
}
