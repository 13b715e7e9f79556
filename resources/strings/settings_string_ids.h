#pragma once
// String ids of the setting dialogs: delay calculator, delay groups, options, input source, channel
// name, firmware prompt, filter setup, EQ reset and subwoofer set.

#include "framework/win_types.h"

// Crossover lists (filter setup).
constexpr UINT IDS_FILTER_BUTTERWORTH = 109;
constexpr UINT IDS_FILTER_BESSEL = 110;
constexpr UINT IDS_FILTER_LINKWITZ = 251;
constexpr UINT IDS_SLOPE_OFF = 111; // "     OFF"
// EQ reset.
constexpr UINT IDS_RESET_EQ_TITLE = 121;
constexpr UINT IDS_RESET_SELECTED = 292;
constexpr UINT IDS_RESET_ALL = 293;
// Input sources, by the list's order; 254 "Optical" and 263 "Low Level" belong to the main window.
constexpr UINT IDS_SOURCE_HIGH = 129;
constexpr UINT IDS_SOURCE_COAXIAL = 133;
constexpr UINT IDS_SOURCE_AUX12 = 134;
constexpr UINT IDS_SOURCE_PROMPT = 20010; // the input source dialog's explanation
// Delay calculator.
constexpr UINT IDS_DELAY_CALC_TITLE = 176;
constexpr UINT IDS_DELAY_CALC_BUTTON = 206;
constexpr UINT IDS_DELAY_RESET = 207;
constexpr UINT IDS_UNIT_CM = 221;
constexpr UINT IDS_UNIT_INCH = 290;
constexpr UINT IDS_UNIT_MS = 291;
// Delay groups and subwoofer set.
constexpr UINT IDS_DELAY_GROUP_TITLE = 267;
constexpr UINT IDS_SUB_SETUP_TITLE = 268;
constexpr UINT IDS_SELECT_CHANNEL = 280;
constexpr UINT IDS_DELAY_GROUP_SET = 281;
constexpr UINT IDS_UP_TO_FOUR = 283;
constexpr UINT IDS_SAVE = 284;
// Options.
constexpr UINT IDS_AFTER_RESTART = 158;
constexpr UINT IDS_FIRMWARE_UPDATE = 166;
constexpr UINT IDS_FACTORY_RESET = 205;
constexpr UINT IDS_LANG_ZH = 208;
constexpr UINT IDS_LANG_EN = 209;
constexpr UINT IDS_FACTORY_QUESTION = 210;
constexpr UINT IDS_LANG_AUTO = 218;
constexpr UINT IDS_SETUP_TITLE = 234;
constexpr UINT IDS_MIX_LEVEL = 235;
constexpr UINT IDS_LANGUAGE = 236;
constexpr UINT IDS_SIGNAL_DETECT = 264;
constexpr UINT IDS_DC_DETECT = 265;
constexpr UINT IDS_LANG_DE = 278;
constexpr UINT IDS_AUTO_MUTE = 285;
constexpr UINT IDS_POWER_SAVE = 286;
constexpr UINT IDS_LANG_FR = 288;
constexpr UINT IDS_LANG_IT = 289;
constexpr UINT IDS_OFF = 917;
constexpr UINT IDS_ON = 918;
constexpr UINT IDS_LANGUAGE_NOT_SAVED = 20001; // %1 = the file
// Channel name.
constexpr UINT IDS_CURRENT_NAME = 237;
constexpr UINT IDS_NEW_NAME = 238;
// Firmware prompt.
constexpr UINT IDS_FW_NO_COUNTDOWN = 275;
constexpr UINT IDS_FW_QUESTION = 276;
constexpr UINT IDS_FW_ID = 277; // %s = the firmware identity
