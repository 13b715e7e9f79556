#pragma once
// Process-wide state of the read-all and the upload that other parts of the console read or set.

#include <atomic>
#include <string>

extern int g_pollTick;                          // IDT_LINK_POLL ticks since the last identity query
extern int g_imageALoaded;                      // image A decoded since the read-all's last request
extern std::atomic<int> g_presetNameAskPending; // a preset-name query waits for the next upload tick
extern int g_deviceWaitsFirmware;               // the user is asked for an image the device waits for

// Scene files, shared with the preset manager (UI thread).
extern std::string g_saveIniPath; // export: the file to write
extern std::string g_loadIniPath; // import: the checked file being sent; empty when none runs

// Start values (tests).
void ResetSyncState();
