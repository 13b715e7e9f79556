#pragma once
// String ids of the main window's own texts (application start-up, About box, model chooser).

#include "framework/win_types.h"

constexpr UINT IDS_ABOUTBOX = 101;            // "About": item of the window's context menu
constexpr UINT IDS_LINK_CONNECTED = 184;      // "Connected": link status 1463
constexpr UINT IDS_LINK_DISCONNECT = 185;     // "Disconnect"
constexpr UINT IDS_LINK_OUT_OF_STEP = 15720;  // the device's setup could not be read: edits do not reach it
constexpr UINT IDS_SETUP_NOT_IN_STEP = 15721; // an edit refused while the device is read or not in step
constexpr UINT IDS_FILE_NOT_IN_STEP = 15722;  // a PC file refused while the device is not in step
constexpr UINT IDS_ENTER = 219;               // "Enter": the model chooser's apply button
constexpr UINT IDS_APP_TITLE = 57344;         // "Prompt": caption of every message box

// Texts of the About box (template 100), which differ by language.
constexpr UINT IDS_ABOUT_CAPTION = 30100;
constexpr UINT IDS_ABOUT_APP = 30101;
constexpr UINT IDS_ABOUT_MCU = 30102;
constexpr UINT IDS_ABOUT_CLOSE = 30103;
