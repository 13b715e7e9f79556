#pragma once
// String ids of the secondary dialogs of presets and files: the preset manager, the device preset
// dialogs, the PC parameter file and the C-source export.

#include "framework/win_types.h"

constexpr UINT IDS_PC_FILE_FILTER = 137;   // "Text(*.txt)|*.txt|All(*.*)|*.*||"
constexpr UINT IDS_PC_FILE_DEFAULT = 138;  // "CarModel_Data"
constexpr UINT IDS_SAVE_TITLE = 139;       // "Save"
constexpr UINT IDS_MASTER_SILENT = 147;    // the master is off: nothing is saved
constexpr UINT IDS_CHANNEL_SILENT = 148;   // + channel 0..5: "The front left speaker is set to silence. ..."
constexpr UINT IDS_FILE_MISMATCH = 157;    // "Failure. File mismatch,please rebuild the file!"
constexpr UINT IDS_PM_LOAD_DEVICE = 199;   // "Load Single Preset From Device"
constexpr UINT IDS_PM_SAVE_DEVICE = 200;   // "Save Single Preset To Device"
constexpr UINT IDS_PM_LOAD_PC = 201;       // "Load Single Preset From PC"
constexpr UINT IDS_PM_SAVE_PC = 202;       // "Save Single Preset to PC"
constexpr UINT IDS_BUTTON_OK = 203;        // "OK"
constexpr UINT IDS_BUTTON_CANCEL = 204;    // "Cancel"
constexpr UINT IDS_PRESET_ID = 178;        // "ID" (main window's table)
constexpr UINT IDS_PRESET_DEFAULT = 211;   // "Default" (main window's table)
constexpr UINT IDS_PRESET_NAME = 239;      // "Name"
constexpr UINT IDS_PM_DELETE_DEVICE = 240; // "Delete Preset From Device"
constexpr UINT IDS_BUTTON_ALL = 241;       // "All"
constexpr UINT IDS_PM_LOAD_SCENE = 242;    // "Load All Presets From PC"
constexpr UINT IDS_PM_SAVE_SCENE = 243;    // "Save All Presets To PC"
constexpr UINT IDS_SCENE_DEFAULT = 244;    // "AllSound"
constexpr UINT IDS_DELETE_QUESTION = 245;  // "Do you delect the selected sound from device?"
constexpr UINT IDS_DELETE_SUCCESS = 246;   // "SUCCESS"
constexpr UINT IDS_DELETE_CHOOSE = 247;    // "Please Check!"
constexpr UINT IDS_FILE_REPAIRED = 253;    // "File error,some parameters cannot be imported."
constexpr UINT IDS_BUTTON_QUIT = 266;      // "QUIT"
constexpr UINT IDS_SCENE_FILTER = 272;     // "File(*.ini)|*.ini|All(*.*)|*.*||"
constexpr UINT IDS_PRESET_MANAGER = 279;   // "Preset Manager"
constexpr UINT IDS_MAX_CHARS = 61716;      // the framework's validation message, %1 = the limit
constexpr UINT IDS_FILE_WRITE_FAILED = 19001; // %1 = the file: a save that did not reach the disk
constexpr UINT IDS_FILE_REPLACE = 19002;      // %1 = the file: asked before an export replaces it
