/*
 * Defines the user-interface globals shared by the main window and the dialogs, with their start
 * values, and keeps the channel-name prompt in a function-local static. ResetUiState puts every
 * global back to those same values and clears the prompt, so nothing is asked until a prompt is
 * set again.
 */
#include "mainwindow/ui_state.h"

int g_languageIndex = 0;
std::atomic<int> g_modelChosen{0};
int g_usbConnectedShown = 0;
bool g_outOfStepShown = false;
bool g_deviceLinkedShown = false;
int g_lastLayoutClass = 255;
int g_inputSourceShown = 1;
std::uint8_t g_inputLabelMode = 0;
int g_saveModeShown = 0;
int g_curModeShown = 0;
int g_updatedShownTicks = 0;
int g_renameChannel = 0;

namespace {
ChannelNamePrompt& Prompt() {
    static ChannelNamePrompt prompt;
    return prompt;
}
} // namespace

void SetChannelNamePrompt(ChannelNamePrompt prompt) {
    Prompt() = std::move(prompt);
}

bool PromptChannelName(int channel, const char* currentName, QString& name) {
    // An empty prompt answers false without being called; otherwise the prompt's own answer is
    // returned, with name as the prompt left it.
    return Prompt() && Prompt()(channel, currentName, name);
}

void ResetUiState() {
    g_languageIndex = 0;
    g_modelChosen = 0;
    g_usbConnectedShown = 0;
    g_outOfStepShown = false;
    g_deviceLinkedShown = false;
    g_lastLayoutClass = 255;
    g_inputSourceShown = 1;
    g_inputLabelMode = 0;
    g_saveModeShown = 0;
    g_curModeShown = 0;
    g_updatedShownTicks = 0;
    g_renameChannel = 0;
    SetChannelNamePrompt({});
}
