#pragma once
// String ids of the owner-drawn buttons' texts, the status items and the channel view's messages.

#include "framework/win_types.h"
#include "model/dsp_model.h"

constexpr UINT IDS_GEQ = 112;
constexpr UINT IDS_PEQ = 113;
constexpr UINT IDS_BYPASS_EQ = 120;
constexpr UINT IDS_RESET_EQ = 121;
constexpr UINT IDS_RESET_ALL = 122;
constexpr UINT IDS_UNIT_MS = 125;
constexpr UINT IDS_UNIT_CM = 126;
constexpr UINT IDS_UNIT_IN = 274;
constexpr UINT IDS_SAVE_MODE = 128; // "SaveMode: %i"
constexpr UINT IDS_SOURCE_HIGH_LEVEL = 129;
constexpr UINT IDS_SOURCE_AUX = 130;
constexpr UINT IDS_SOURCE_BLUETOOTH = 131;
constexpr UINT IDS_SOURCE_ANALOG_BT = 132;
constexpr UINT IDS_SOURCE_COAXIAL = 133;
constexpr UINT IDS_SOURCE_AUX1_AUX2 = 134;
constexpr UINT IDS_SOURCE_INVALID = 135;
constexpr UINT IDS_SOURCE_OPTICAL = 254;
constexpr UINT IDS_SOURCE_LOW_LEVEL = 263;
constexpr UINT IDS_SOURCE_HL_LEVEL = 287; // main_layout_strings.cpp
constexpr UINT IDS_UPDATING = 141;
constexpr UINT IDS_UPDATED = 142;
constexpr UINT IDS_MASTER_SILENT = 147;    // refusal: the master volume is off
constexpr UINT IDS_CHANNEL_SILENT_1 = 148; // questions for channels 1..6: 148 + channel
constexpr UINT IDS_FILTER = 173;
constexpr UINT IDS_INPUT_VOL = 174;
constexpr UINT IDS_PRESET = 175;
constexpr UINT IDS_DELAY_CALC = 176;
constexpr UINT IDS_RESTORE_EQ = 220;
constexpr UINT IDS_PRESET_PREFIX = 252; // "Preset：" before the slot's name
constexpr UINT IDS_DELAY_GROUP = 267;
constexpr UINT IDS_SUB_SETUP = 268;
constexpr UINT IDS_DEFAULT_PRESET = 211;
constexpr UINT IDS_BTL = 171;
constexpr UINT IDS_LINK = 172;

// Routing labels that follow the input mode: Hi.1.., Low.1.., Opt-L/R, COA-L/R.
constexpr UINT IDS_HI_1 = 187;   // .. 192
constexpr UINT IDS_LOW_1 = 255;  // .. 260
constexpr UINT IDS_OPT_L = 195;  // 196
constexpr UINT IDS_COAX_L = 261; // 262

// Hidden command buttons: 1236, 1269..1274.
constexpr UINT IDS_CMD_RESET_ALL = 122;
constexpr UINT IDS_CMD_SAVE_DSP = 161; // .. 166

// Default channel names "CH1".."CH16", by channel.
inline constexpr UINT kChannelNameStringIds[kChannelCount] = {114, 115, 116, 117, 118, 119, 167, 168,
                                                              212, 213, 214, 215, 871, 872, 873, 874};
