#pragma once
// Private window messages and timer ids of the whole console: one table, used by the UI and the link.
// Pure constants: no Qt, so the widget-free layers can include it.

#include <cstdint>

constexpr unsigned WM_USER = 0x400;

constexpr unsigned WM_EDIT_NAVIGATE = 0x464;
constexpr unsigned WM_FIRMWARE_REQUEST = 0x465;
constexpr unsigned WM_COMBO_SELCHANGED = 0x466;
constexpr unsigned WM_GAIN_STEP = 0x468;
constexpr unsigned WM_GAIN_COMMIT = 0x469;
constexpr unsigned WM_APPLY_MODEL_LAYOUT = 0x46A;
constexpr unsigned WM_FILTER_SETUP = 0x46B;
constexpr unsigned WM_PRESET_ACTION = 0x46C;
constexpr unsigned WM_SETUP_ACTION = 0x46D;
constexpr unsigned WM_DELAY_RESULT = 0x46E;
constexpr unsigned WM_IMAGE_B_RECEIVED = 0x46F;
constexpr unsigned WM_MIX_VOLUME = 0x470;
constexpr unsigned WM_DELAY_CHANGED = 0x471;
constexpr unsigned WM_CHANNEL_NAME_CHANGED = 0x472;
constexpr unsigned WM_IMAGE_A_RECEIVED = 0x473;
constexpr unsigned WM_LINK_LOST = 0x474;
constexpr unsigned WM_DEVICE_IDENTIFIED = 0x476;
constexpr unsigned WM_CHANNEL_SETS_CHANGED = 0x477;
constexpr unsigned WM_IMAGE_C_RECEIVED = 0x478;
constexpr unsigned WM_EDIT_STEP = 0x479;
constexpr unsigned WM_EDIT_COMMIT = 0x47A;
constexpr unsigned WM_STREAM_BYTE = 0x670;

// wParam of WM_PRESET_ACTION, sent by the preset manager; the whole wParam is compared.
enum PresetAction : unsigned {
    kPresetActionRecall = 0,      // recall a device preset
    kPresetActionSave = 1,        // save to a device preset
    kPresetActionLoadPcFile = 2,  // load the PC parameter file
    kPresetActionSavePcFile = 3,  // save the PC parameter file
    kPresetActionDelete = 4,      // the delete-presets dialog
    kPresetActionSceneImport = 5, // scene import, first block
    kPresetActionSceneExport = 6, // scene export start, lParam's low byte goes with it
};

// wParam of WM_SETUP_ACTION, sent by the options dialog. The first three are compared with the whole
// wParam; the option kinds only with its low byte (bits 8..15 carry the value).
enum SetupAction : unsigned {
    kSetupActionFirmware = 0,     // choose a firmware file
    kSetupActionFactoryReset = 1, // the device's factory reset
    kSetupActionAbout = 2,        // the About box
    kSetupActionOptionBits = 3,   // option bits from bits 8..15
    kSetupActionStandby = 4,      // standby setting from lParam
    kSetupActionSignalDetect = 5, // signal-detect setting from bits 8..15
};

// Window messages sent by number: close the window (its OnClose runs).
constexpr unsigned WM_CLOSE = 0x0010;
// Link worker -> main dialog, sent (or queued by IMessageTarget::PostApply, which owns the closure):
// lParam points at a std::function<void()> that the handler runs on the UI thread and returns 0. The
// reply dispatchers store what replies carry this way.
constexpr unsigned WM_LINK_APPLY = 0x671;
// Reply dispatcher -> main dialog, Post only: the device saved a preset ("Save the data successfully!").
// Posted so that the dispatcher goes on reading while the box is open.
constexpr unsigned WM_PRESET_SAVED = 0x672;

// Virtual key codes carried in wParam of the messages above.
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_TAB = 0x09;

// Timers of the main dialog.
constexpr unsigned IDT_LINK_POLL = 2;
constexpr unsigned IDT_CURVE_SYNC = 7;
constexpr unsigned IDT_PARAM_SYNC = 10;
constexpr unsigned IDT_STATUS = 11;
constexpr unsigned IDT_READALL_WATCHDOG = 13;
// Timer of the small modal dialogs (chooser, progress).
constexpr unsigned IDT_POLL = 1;
