/*
 * Defines the process-wide read-all and upload state, each starting at zero or empty, and
 * ResetSyncState puts every one back to those values.
 */
#include "link/sync/sync_state.h"

int g_pollTick = 0;
int g_imageALoaded = 0;
std::atomic<int> g_presetNameAskPending{0};
int g_deviceWaitsFirmware = 0;
std::string g_saveIniPath;
std::string g_loadIniPath;

void ResetSyncState() {
    g_pollTick = 0;
    g_imageALoaded = 0;
    g_presetNameAskPending = 0;
    g_deviceWaitsFirmware = 0;
    g_saveIniPath.clear();
    g_loadIniPath.clear();
}
