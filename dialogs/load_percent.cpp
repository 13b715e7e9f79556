/*
 * Shows a progress bar fed from g_progress, polled every kPollMs by a timer started in
 * OnInitDialog, and places the two text lines for the interface language from kLineLayouts. The
 * dialog ends itself: with IDOK once progress reaches 1000, or with IDCANCEL when the optional
 * stopped check returns true first.
 */
#include "dialogs/load_percent.h"

#include <algorithm>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/string_table.h"
#include "link/link_state.h"
#include "resources/templates/load_percent_ids.h"

namespace {
// The first and second lines sit differently per language; dialog units.
struct LineLayout {
    WORD lang;
    CRect first, second;
};
// The first entry also serves as the fallback for any language not listed.
constexpr LineLayout kLineLayouts[] = {
    {kLangEn, {29, 15, 29 + 235, 15 + 8}, {85, 31, 85 + 122, 31 + 8}},
    {kLangZh, {7, 15, 7 + 280, 15 + 12}, {98, 31, 98 + 97, 31 + 8}},
    {kLangDe, {7, 15, 7 + 280, 15 + 8}, {85, 31, 85 + 122, 31 + 8}},
    {kLangFr, {7, 15, 7 + 280, 15 + 8}, {85, 31, 85 + 122, 31 + 8}},
    {kLangIt, {7, 15, 7 + 280, 15 + 8}, {85, 31, 85 + 122, 31 + 8}},
};

void PlaceLine(CWnd* line, const CRect& dlu, int fontPoints) {
    if (!line)
        return;
    // Dialog units are turned into pixels using the template's font size and the current DPI bin.
    const CRect px = MapDialogRect(dlu, DpiBin(), fontPoints);
    line->SetWindowPos(nullptr, px.left, px.top, px.Width(), px.Height(), SWP_NOZORDER);
}
} // namespace

CLoadPercent::CLoadPercent(CWnd* parent) : CDialogEx(kTemplateId, parent) {
    BindControl(kProgressId, m_progress);
}

bool CLoadPercent::OnInitDialog() {
    CDialogEx::OnInitDialog();
    const auto* layout = std::find_if(std::begin(kLineLayouts), std::end(kLineLayouts),
                                      [](const LineLayout& l) { return l.lang == g_langId; });
    if (layout == std::end(kLineLayouts))
        layout = &kLineLayouts[0];
    const int points = Template()->fontPoints;
    PlaceLine(GetDlgItem(IDC_LOAD_PERCENT_LINE1), layout->first, points);
    PlaceLine(GetDlgItem(IDC_LOAD_PERCENT_LINE2), layout->second, points);
    SetTimer(IDT_POLL, kPollMs);
    m_progress.SetRange32(1, 1000);
    return true;
}

void CLoadPercent::OnTimer(UINT_PTR id) {
    if (id == IDT_POLL) {
        const std::int64_t progress = g_progress.load(); // one atomic read, never a torn value
        // The bar's range is 1..1000, so the value is clamped before display; for example, 1200 is
        // shown as 1000.
        m_progress.SetPos(static_cast<int>(std::clamp<std::int64_t>(progress, 0, 1000)));
        // Completion is tested before the stop check, so an operation that has finished ends with
        // IDOK even if it has also stopped.
        if (progress >= 1000) {
            KillTimer(IDT_POLL);
            EndDialog(IDOK);
        } else if (m_stopped && m_stopped()) {
            KillTimer(IDT_POLL);
            EndDialog(IDCANCEL);
        }
    }
    CDialogEx::OnTimer(id);
}
