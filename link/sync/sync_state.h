#pragma once
// Process-wide state of the read-all and the upload that other parts of the console read or set.

#include <atomic>

extern int g_pollTick;                          // IDT_LINK_POLL ticks since the last identity query
extern int g_imageALoaded;                      // image A decoded since the read-all's last request
extern std::atomic<int> g_presetNameAskPending; // a preset-name query waits for the next upload tick

// Start values (tests).
void ResetSyncState();
