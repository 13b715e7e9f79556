#include "mainwindow/control_refresh.h"

#include <QWidget>

#include "model/dsp_model.h"

void InvalidateControlRect(CWnd* parent, UINT id) {
    CWnd* control = parent ? parent->GetDlgItem(id) : nullptr;
    if (!control)
        return;
    QWidget* w = control->Widget();
    const QPoint topLeft = w->mapTo(parent->Widget(), QPoint(0, 0));
    const CRect r(topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height());
    parent->InvalidateRect(&r, true);
}

void UpdateMuteButton(CWnd* button, int channel) {
    if (!button || channel < 0 || channel >= kChannelCount)
        return;
    const QString text = button->GetWindowText();
    const int bit = MuteBitForChannel(channel);
    if (text == QString::fromUtf8(kNotMutedMarker) && g_chGain[channel] == kChGainOff) {
        g_muteBits |= bit;
        button->SetWindowText(QString::fromUtf8(kMutedMarker));
    } else if (text == QString::fromUtf8(kMutedMarker) && g_chGain[channel] != kChGainOff) {
        g_muteBits &= ~bit;
        button->SetWindowText(QString::fromUtf8(kNotMutedMarker));
    }
}
