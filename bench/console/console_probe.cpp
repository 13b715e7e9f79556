// console_probe: an LD_PRELOAD library that measures a running console from inside its process, for
// any build of it (it knows the console's windows only by their class names), so that two builds can be
// paired in one run. Driven by bench/console/real_console; figures go to KORA_PROBE_OUT.
//
//   KORA_PROBE=first-paint  the process ends as soon as its first picture has reached the X server:
//                           the whole process's time is the start to first paint.
//   KORA_PROBE=connected    once the main window has been shown for KORA_PROBE_SETTLE_MS (default
//                           4000; the read-all is over), writes and ends the process:
//                             readall_cpu_ms   process CPU from the first event of the progress dialog
//                                              to 300 ms after it closed (the refresh included)
//                             rss_mb, peak_mb  resident memory now, and its peak since the start
//                             repaint_ms, repaint_cpu_ms   a full synchronous repaint of the main
//                                              window (median of 20; CPU of all threads)
//                             view_ms, view_cpu_ms         a repaint of the response view after a
//                                              change of its size by one pixel, which draws its
//                                              overlay layer again (median of 20), with every
//                                              channel but the first overlaid (their buttons
//                                              clicked; `overlays` says how many)
//                           with KORA_PROBE_SHOT=<file.png>, saves a picture of the main window instead
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

double ProcessCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return 1e3 * static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e6;
}
double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
std::string Mode() {
    const char* m = std::getenv("KORA_PROBE");
    return m ? m : "";
}
bool IsA(const QObject* o, const char* className) {
    return o && std::strstr(typeid(*o).name(), className) != nullptr;
}
double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field)) / 1024;
    return 0;
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
template <class F> void Time(F&& f, std::vector<double>& wall, std::vector<double>& cpu) {
    const double w0 = WallMs(), c0 = ProcessCpuMs();
    f();
    wall.push_back(WallMs() - w0);
    cpu.push_back(ProcessCpuMs() - c0);
}

class CProbe : public QObject {
  public:
    double readAllStart = 0, readAllEnd = 0;
    double shownAt = 0;
    QWidget* main = nullptr;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (readAllStart == 0 && IsA(o, "CLoadPercent"))
            readAllStart = ProcessCpuMs();
        if (readAllStart != 0 && readAllEnd == 0 && e->type() == QEvent::Hide && IsA(o, "CLoadPercent"))
            QTimer::singleShot(300, this, [this] { readAllEnd = ProcessCpuMs(); });
        return false;
    }

    void Tick() {
        if (!main) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && IsA(w, "CKora_ConsoleDlg"))
                    main = w;
            if (main)
                shownAt = WallMs();
            return;
        }
        const char* settle = std::getenv("KORA_PROBE_SETTLE_MS");
        if (WallMs() - shownAt < (settle ? std::atof(settle) : 4000) ||
            QApplication::activeModalWidget() != main)
            return;
        Measure();
    }

    void Measure() {
        if (const char* shot = std::getenv("KORA_PROBE_SHOT")) {
            main->grab().save(QString::fromLocal8Bit(shot));
            _exit(0);
        }
        const double rss = StatusMb("VmRSS:"), peak = StatusMb("VmHWM:");
        std::vector<double> wall, cpu, viewWall, viewCpu;
        for (int i = 0; i < 21; ++i)
            Time([&] { main->repaint(); }, wall, cpu);
        QWidget* view = nullptr;
        for (QWidget* w : main->findChildren<QWidget*>())
            if (IsA(w, "CSpectrum"))
                view = w;
        // Every channel but the current (first) one overlaid, as the user clicks their buttons: the
        // column of buttons just right of the view, top to bottom.
        std::vector<QAbstractButton*> column;
        for (QAbstractButton* b : main->findChildren<QAbstractButton*>()) {
            const QRect g = b->geometry();
            if (view && b->isVisible() && g.left() > view->geometry().right() &&
                g.left() < view->geometry().right() + view->width() / 40 && g.center().y() > view->y() &&
                g.center().y() < view->geometry().bottom())
                column.push_back(b);
        }
        std::sort(column.begin(), column.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        int overlays = 0;
        for (std::size_t k = 1; k < column.size(); ++k) {
            QAbstractButton* b = column[k];
            const QPointF at(b->width() / 2.0, b->height() / 2.0);
            const QPointF global = b->mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
            QApplication::sendEvent(b, &press);
            QApplication::sendEvent(b, &release);
            QCoreApplication::processEvents();
            ++overlays;
        }
        for (int i = 0; view && i < 21; ++i) {
            view->resize(view->width() + (i % 2 ? -1 : 1), view->height());
            Time([&] { view->repaint(); }, viewWall, viewCpu);
        }
        if (FILE* out = std::fopen(
                std::getenv("KORA_PROBE_OUT") ? std::getenv("KORA_PROBE_OUT") : "/dev/stderr", "a")) {
            std::fprintf(out,
                         "readall_cpu_ms %.2f rss_mb %.1f peak_mb %.1f repaint_ms %.2f repaint_cpu_ms %.2f "
                         "view_ms %.2f view_cpu_ms %.2f overlays %d\n",
                         readAllEnd - readAllStart, rss, peak, Median(wall), Median(cpu), Median(viewWall),
                         Median(viewCpu), overlays);
            std::fclose(out);
        }
        _exit(0);
    }
};

void StartProbe() {
    if (Mode() != "connected")
        return;
    auto* probe = new CProbe;
    qApp->installEventFilter(probe);
    auto* timer = new QTimer(probe);
    QObject::connect(timer, &QTimer::timeout, probe, [probe] { probe->Tick(); });
    timer->start(100);
}
Q_COREAPP_STARTUP_FUNCTION(StartProbe)

// first-paint: ends after the first image sent to the server has been drawn (a round trip later).
void EndAfterFirstImage(void* connection) {
    using Cookie = unsigned (*)(void*);
    using Reply = void* (*)(void*, unsigned, void*);
    auto focus = reinterpret_cast<Cookie>(dlsym(RTLD_DEFAULT, "xcb_get_input_focus"));
    auto reply = reinterpret_cast<Reply>(dlsym(RTLD_DEFAULT, "xcb_get_input_focus_reply"));
    if (focus && reply)
        std::free(reply(connection, focus(connection), nullptr));
    _exit(0);
}

// The library Qt's platform plugin loaded (locally, out of RTLD_NEXT's reach).
void* RealXcb(const char* library, const char* symbol) {
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle ? dlsym(handle, symbol) : nullptr;
}

} // namespace

extern "C" {
struct ProbeCookie {
    unsigned sequence;
};
ProbeCookie xcb_shm_put_image(void* c, uint32_t drawable, uint32_t gc, uint16_t totalWidth,
                              uint16_t totalHeight, uint16_t srcX, uint16_t srcY, uint16_t srcWidth,
                              uint16_t srcHeight, int16_t dstX, int16_t dstY, uint8_t depth, uint8_t format,
                              uint8_t sendEvent, uint32_t shmseg, uint32_t offset) {
    using Real = ProbeCookie (*)(void*, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                 uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);
    static auto real = reinterpret_cast<Real>(RealXcb("libxcb-shm.so.0", "xcb_shm_put_image"));
    const ProbeCookie cookie = real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight,
                                    dstX, dstY, depth, format, sendEvent, shmseg, offset);
    if (Mode() == "first-paint")
        EndAfterFirstImage(c);
    return cookie;
}
ProbeCookie xcb_put_image(void* c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                          uint16_t height, int16_t dstX, int16_t dstY, uint8_t leftPad, uint8_t depth,
                          uint32_t length, const uint8_t* data) {
    using Real = ProbeCookie (*)(void*, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t, int16_t,
                                 uint8_t, uint8_t, uint32_t, const uint8_t*);
    static auto real = reinterpret_cast<Real>(RealXcb("libxcb.so.1", "xcb_put_image"));
    const ProbeCookie cookie =
        real(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
    if (Mode() == "first-paint")
        EndAfterFirstImage(c);
    return cookie;
}
}
