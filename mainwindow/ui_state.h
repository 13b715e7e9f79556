#pragma once
// User-interface state shared across the main window and the secondary dialogs.

#include <atomic>
#include <cstdint>
#include <functional>

#include <QString>

// How the language was chosen at start-up: 0 from the desktop's language, 1 Chinese (or any other id from the
// file), 2 English, 3 German, 4 French, 5 Italian. The options dialog preselects its list with it.
extern int g_languageIndex;

// 1 after a model was applied in the model chooser; the first identity reply then lays the window
// out anew for the device's own model and clears it.
extern std::atomic<int> g_modelChosen;

// USB link state last shown in the link status text; a fall to 0 posts WM_LINK_LOST once.
extern int g_usbConnectedShown;
// The link status text says the device is not in step (a read-all gave up).
extern bool g_outOfStepShown;
// The link status text says a device is linked (either link up, the device identified): its colour.
extern bool g_deviceLinkedShown;

// The model class the window was last laid out for; 255 before the first layout.
extern int g_lastLayoutClass;
// The input source the routing labels were last refreshed for (1 at start).
extern int g_inputSourceShown;

// Routing label mode (kLabelModeLowLevel, kLabelModeCoaxial of view_refresh_rules.h).
extern std::uint8_t g_inputLabelMode;
// Status items last written: save mode, preset slot, and the ticks "Updated" has stood.
extern int g_saveModeShown;
extern int g_curModeShown;
extern int g_updatedShownTicks;
// The channel being renamed.
extern int g_renameChannel;
// The channel-name prompt: asks for a new name of `channel` (current: its 20 ANSI bytes); true with the
// name on OK. Until the rename dialog exists nothing asks (false); tests answer here.
using ChannelNamePrompt = std::function<bool(int channel, const char* currentName, QString& name)>;
void SetChannelNamePrompt(ChannelNamePrompt prompt);
bool PromptChannelName(int channel, const char* currentName, QString& name);

// Start values (tests).
void ResetUiState();
