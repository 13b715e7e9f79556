#include "mainwindow/ui_state.h"

int g_languageIndex = 0;
std::atomic<int> g_modelChosen{0};
int g_usbConnectedShown = 0;
bool g_outOfStepShown = false;
int g_lastLayoutClass = 255;
int g_inputSourceShown = 1;

void ResetUiState() {
    g_languageIndex = 0;
    g_modelChosen = 0;
    g_usbConnectedShown = 0;
    g_outOfStepShown = false;
    g_lastLayoutClass = 255;
    g_inputSourceShown = 1;
}
