#pragma once
// Counts the paint events of the widgets it watches, in total and per widget.
//
//   PaintCounter counter;
//   counter.Watch(widget);
//   ...; EXPECT_EQ(counter.Of(widget), 1);

#include <map>

#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
  public:
    void Watch(QObject* o) { o->installEventFilter(this); }
    int Of(QObject* o) const {
        const auto it = m_byWidget.find(o);
        return it == m_byWidget.end() ? 0 : it->second;
    }
    void Clear() {
        paints = 0;
        m_byWidget.clear();
    }
    int paints = 0;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            ++m_byWidget[o];
        }
        return false;
    }

  private:
    std::map<QObject*, int> m_byWidget;
};
