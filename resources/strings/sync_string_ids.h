#pragma once
// String ids of the read-all, firmware and scene messages.

#include "framework/win_types.h"

constexpr UINT IDS_PHASE_0 = 123;              // "  0°"
constexpr UINT IDS_PHASE_180 = 124;            // " 180°"
constexpr UINT IDS_PRESET_SAVED = 136;         // "Save the data successfully!"
constexpr UINT IDS_IMPORT_FAILED = 143;        // "Import failed"
constexpr UINT IDS_FIRMWARE_BAD_FILE = 154;    // "Error file, upgrade failed!"
constexpr UINT IDS_FIRMWARE_BAD_SUM = 155;     // "Error checksum, upgrade failed!"
constexpr UINT IDS_FIRMWARE_CHOOSE = 156;      // "Please import the upgrade file."
constexpr UINT IDS_FIRMWARE_STALLED = 15704;   // the device stopped asking for blocks
constexpr UINT IDS_PRESET_SAVE_FAILED = 15705; // a preset save that never reached the device
constexpr UINT IDS_NOT_LINKED = 15706;         // a command asked for while no device is linked
constexpr UINT IDS_EXPORT_FAILED = 15707;      // "Export failed": a scene export that did not finish
