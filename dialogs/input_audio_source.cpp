/*
 * Fills a list with the six source texts and preselects the given item. Each selection change is
 * recorded at once, so GetSelectedSource holds the latest pick however the dialog ends.
 */
#include "dialogs/input_audio_source.h"

#include "dialogs/input_source_items.h"
#include "framework/string_table.h"
#include "resources/templates/input_source_ids.h"

CInputAudioSource::CInputAudioSource(int sourceIndex, CWnd* parent)
    : CDialogEx(IDD_INPUT_SOURCE, parent), m_sourceIndex(sourceIndex) {
    BindControl(IDC_INPUT_SOURCE_LIST, m_list);
    MapCommand(CBN_SELCHANGE, IDC_INPUT_SOURCE_LIST, [this] { m_sourceIndex = m_list.GetCurSel(); });
}

bool CInputAudioSource::OnInitDialog() {
    CDialogEx::OnInitDialog();
    for (const InputSourceItem& item : kInputSourceItems)
        m_list.AddString(LoadString(item.stringId));
    // An index out of range selects nothing (-1).
    m_list.SetCurSel(m_sourceIndex >= 0 && m_sourceIndex < kInputSourceItemCount ? m_sourceIndex : -1);
    return true;
}
