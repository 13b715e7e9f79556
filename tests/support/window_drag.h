#pragma once
// A mouse drag as a frameless window sees it when the user drags it by its surface.

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

// A press on `target` at `local`, then a move by `delta` and the release; the move and the release go
// to the target's window, which follows the drag once a press on its surface has started one.
inline void DragByAndRelease(QWidget* target, QPoint local, QPoint delta) {
    const QPoint g = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, local + delta, g + delta, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target->window(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + delta, g + delta, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target->window(), &release);
}
