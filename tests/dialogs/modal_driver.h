#pragma once
// Acts on the next modal dialog of type T once its loop runs (then on none), like a user would.

#include <functional>

#include <QApplication>
#include <QTimer>

template <class T> class ModalDriver {
  public:
    explicit ModalDriver(std::function<void(T&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dlg = dynamic_cast<T*>(QApplication::activeModalWidget()); dlg && !m_done) {
                m_done = true;
                m_timer.stop();
                m_act(*dlg);
            }
        });
        m_timer.start(5);
    }
    bool Done() const { return m_done; }

  private:
    std::function<void(T&)> m_act;
    QTimer m_timer;
    bool m_done = false;
};
