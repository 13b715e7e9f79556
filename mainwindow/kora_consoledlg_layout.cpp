// Layout of the main window for the model class and pixel density.
#include "mainwindow/kora_consoledlg.h"

void CKora_ConsoleDlg::RelayoutControls() {
    // The template's 8-channel arrangement stands until the per-model placement replaces it; the
    // caption buttons follow the window's width on every resize (resizeEvent).
    PlaceCaptionButtons();
}
