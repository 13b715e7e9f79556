// Keyboard moves between the strips' delay and level edits (WM_EDIT_NAVIGATE from those edits) and
// the combo dispatch (WM_COMBO_SELCHANGED runs a combo's selection handler).
#include "framework/message_ids.h"
#include "mainwindow/channel_ring.h"
#include "mainwindow/kora_consoledlg.h"
#include "model/device_info.h"
#include "resources/templates/main_dialog_ids.h"

// Called once from MapMessages at construction: ties the two custom messages to the handlers
// below.
void CKora_ConsoleDlg::MapNavigationMessages() {
    MapMessage(WM_EDIT_NAVIGATE, &CKora_ConsoleDlg::OnEditNavigate);
    MapMessage(WM_COMBO_SELCHANGED, &CKora_ConsoleDlg::OnComboSelChanged);
}

// wParam carries the direction of the move; the focused edit is found by matching it against each
// row's control of every channel.
LRESULT CKora_ConsoleDlg::OnEditNavigate(WPARAM wParam, LPARAM) {
    CWnd* focus = GetFocus();
    if (!focus)
        return 0;
    // The delay row first, then the level row; the rows never mix.
    for (const int* row : {kDelayEditId, kChGainEditId}) {
        for (int c = 0; c < kChannelCount; ++c) {
            if (GetDlgItem(static_cast<UINT>(row[c])) != focus)
                continue;
            // A negative result means there is no neighbour in that direction: nothing is sent and
            // the focus stays where it is.
            const int target = NeighbourChannel(c, static_cast<UINT>(wParam), g_modelClass);
            if (target >= 0)
                if (CWnd* edit = GetDlgItem(static_cast<UINT>(row[target])))
                    edit->SendMessage(WM_EDIT_NAVIGATE, 0, 0);
            // Only the first match counts; a focused control outside both rows reaches the final
            // return and nothing happens.
            return 0;
        }
    }
    return 0;
}

// wParam carries the combo's window pointer, not its ID, so the table is searched by looking up
// each ID's window.
LRESULT CKora_ConsoleDlg::OnComboSelChanged(WPARAM wParam, LPARAM) {
    using Handler = void (*)(CKora_ConsoleDlg&);
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr.
    static constexpr struct {
        int id;
        Handler run;
    } kDispatch[] = {
        {1199, [](CKora_ConsoleDlg& d) { d.OnCbnSelchangeLink4(); }},
        {1058, [](CKora_ConsoleDlg& d) { d.ToggleBridge(0); }},
        {1198, [](CKora_ConsoleDlg& d) { d.ToggleBridge(1); }},
        {1248, [](CKora_ConsoleDlg& d) { d.ToggleBridge(2); }},
        {1278, [](CKora_ConsoleDlg& d) { d.ToggleBridge(3); }},
        {1054, [](CKora_ConsoleDlg& d) { d.OnCbnSelchangeLowCutType(); }},
        {1056, [](CKora_ConsoleDlg& d) { d.OnCbnSelchangeLowCutSlope(); }},
        {1055, [](CKora_ConsoleDlg& d) { d.OnCbnSelchangeHighCutType(); }},
        {1057, [](CKora_ConsoleDlg& d) { d.OnCbnSelchangeHighCutSlope(); }},
        {1286, [](CKora_ConsoleDlg& d) { d.OnCbnSelchangeInputSource(); }},
    };
    const auto* combo = reinterpret_cast<const CWnd*>(wParam);
    if (!combo)
        return 0;
    for (const auto& entry : kDispatch) {
        // The first matching entry runs and the search stops; a combo with no entry runs nothing.
        if (GetDlgItem(static_cast<UINT>(entry.id)) == combo) {
            entry.run(*this);
            break;
        }
    }
    return 0;
}
