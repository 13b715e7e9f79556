/*
 * Two refresh helpers. InvalidateControlRect turns a child control's widget position into the
 * parent's coordinates and invalidates that rectangle so the background is erased.
 * UpdateMuteButton first lets the channel's mute bit follow its level, then swaps the button's
 * caption between the two marker texts.
 */
#include "mainwindow/control_refresh.h"

#include <QWidget>

#include "model/channel_levels.h"
#include "model/dsp_model.h"

void InvalidateControlRect(CWnd* parent, UINT id) {
    // A null parent or a missing child does nothing.
    CWnd* control = parent ? parent->GetDlgItem(id) : nullptr;
    if (!control)
        return;
    QWidget* w = control->Widget();
    // mapTo gives the child's origin relative to the parent widget, even across nested widgets.
    const QPoint topLeft = w->mapTo(parent->Widget(), QPoint(0, 0));
    const CRect r(topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height());
    parent->InvalidateRect(&r, true);
}

void UpdateMuteButton(CWnd* button, int channel) {
    if (!button || channel < 0 || channel >= kChannelCount)
        return;
    MuteBitFollowsLevel(channel);
    // The caption flips with the bit, and so repaints the button (its look shows the bit).
    const QString text = button->GetWindowText();
    // The caption changes only when it holds the opposite marker, so any other text is left as it
    // is.
    if (text == QString::fromUtf8(kNotMutedMarker) && g_chGain[channel] == kChGainOff)
        button->SetWindowText(QString::fromUtf8(kMutedMarker));
    else if (text == QString::fromUtf8(kMutedMarker) && g_chGain[channel] != kChGainOff)
        button->SetWindowText(QString::fromUtf8(kNotMutedMarker));
}
