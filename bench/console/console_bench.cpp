// The real console (main dialog, its link threads, the framework's event loop and timers) measured the
// way a user meets it:
//   - EditToDevice: a key pressed on a channel's level slider at a random moment of the 100 ms upload
//     period until the simulated device holds the edit; median and worst over 200 edits, over TCP and
//     over the in-process HID backend. The UI thread sleeps meanwhile (no polling): the device's log
//     wakes it when a chunk arrives, so the wake-ups an idle process pays are counted.
//   - IdleCpu: CPU of the console's own threads (user + system, the whole process; the device, when
//     there is one, runs as a separate dsp-sim process) per wall second, for the main window and for
//     the model chooser, with no device and with a device connected and idle. Offscreen, so without the X
//     connection's own work; the main-window cases skip the model chooser's round (the program would
//     wait in the chooser with no device), and each figure's label says so.
//   - ReadAll16Channels: console CPU (user + system, all threads) and wall time of one read-all of a
//     16-channel device over TCP, from the first link-poll tick that sees the link up to the moment the
//     progress dialog has closed and images A, B and C are decoded; includes the window's refresh. The
//     window is laid out for the device's model beforehand, as the model chooser leaves it: a layout
//     for another model is not part of a read-all.
//   - InStepCost: the main window's own work while it is in step with a 16-channel device (in-process,
//     over TCP), UI thread CPU per call: one tick of each timer and a message no handler takes, through
//     the window's message handling, with nothing changed in the setup (what connected idle is made
//     of); and 50 levels typed into the channels' level edits, each committed with Enter and sent by
//     the upload tick. What arrives between calls and what the link's threads do is not counted.
//   - FirstLookUpOfEveryId: GetDlgItem on a freshly built main window, every control id once, and as
//     many ids that no control has.
//
// Figures are medians over repeated rounds (KORA_BENCH_REPEATS, default 5); the idle window is
// KORA_BENCH_IDLE_SECONDS (default 10); KORA_DSP_SIM names another dsp-sim to run. CPU is the process's own
// CPU clock, so other load on the machine changes wall times but not the CPU counted. Nothing here connects
// anywhere but 127.0.0.1.

#include "framework/message_ids.h"
#include "framework/slider_ctrl.h"
#include "framework/testing/qt_test_app.h"
#include "link/link_state.h"
#include "link/sync/sync_state.h"
#include "mainwindow/kora_consoledlg.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/model_reset.h"
#include "model/param_images.h"
#include "resources/templates/main_dialog_ids.h"
#include "link/protocol.h"
#include "sim/simulated_device.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <random>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}
int Repeats() {
    return EnvInt("KORA_BENCH_REPEATS", 5);
}
double IdleSeconds() {
    return EnvInt("KORA_BENCH_IDLE_SECONDS", 10);
}

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
double ProcessCpu() {
    return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}
double ThreadCpu() {
    return CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void ResetConsoleState() {
    TestApp();
    ResetModelState();
    ResetDeviceInfoState();
    ResetParamImageState();
    ResetLinkState();
    ResetSyncState();
    ResetUiState();
    g_dpiX = 96;
}

// Runs the real event loop (it sleeps while nothing is due) for the given time.
void RunEventLoopFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until pred holds, testing it every checkMs; false at the time-out.
bool RunEventLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout, int checkMs) {
    if (pred())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    check.start(checkMs);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return pred();
}

// A loopback port where nothing listens (the no-device case must not find someone's simulator).
std::uint16_t UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    std::uint16_t port = 1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// dsp-sim as a separate process, so its threads are not counted as the console's.
class CSimProcess {
  public:
    CSimProcess() {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const char* exe = std::getenv("KORA_DSP_SIM") ? std::getenv("KORA_DSP_SIM") : KORA_DSP_SIM;
            ::execl(exe, exe, "--model", "4", "--firmware-date", "210416", "--port", "0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        if (FILE* f = ::fdopen(out[0], "r")) {
            char line[256];
            if (std::fgets(line, sizeof line, f))
                if (const char* at = std::strstr(line, "127.0.0.1:"))
                    m_port = static_cast<std::uint16_t>(std::atoi(at + 10));
            std::fclose(f);
        } else {
            ::close(out[0]);
        }
    }
    ~CSimProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CSimProcess(const CSimProcess&) = delete;
    CSimProcess& operator=(const CSimProcess&) = delete;
    std::uint16_t Port() const { return m_port; }

  private:
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
};

LinkSetup RealLink(std::uint16_t tcpPort, HidBackend* backend = nullptr, bool useTcp = true) {
    LinkSetup setup; // a null backend: the console's own hidapi backend, as the program runs
    setup.backend = backend;
    setup.config.host = "127.0.0.1";
    setup.config.port = tcpPort;
    setup.config.useTcp = useTcp;
    return setup;
}

bool ReadAllDone() {
    // Image C is asked for after image B and answered after it on the same link.
    return g_imageCEnabled.load() == 1 && g_progress.load() >= 1000 &&
           QApplication::activeModalWidget() == nullptr;
}

// The main dialog, with the model chooser either skipped or run with a hook inside it.
class CBenchConsole : public CKora_ConsoleDlg {
  public:
    CBenchConsole(LinkSetup setup, std::function<void()> insideChooser = {})
        : CKora_ConsoleDlg(nullptr, std::move(setup)), m_insideChooser(std::move(insideChooser)) {
        AfxSetMainWnd(this);
    }
    ~CBenchConsole() override {
        SendMessage(WM_CLOSE);
        AfxSetMainWnd(nullptr);
    }

    // Read-all marks: the first link-poll tick that sees the link up, and the first moment after a
    // message or timer that the read-all is done.
    Clock::time_point linkUpAt{}, doneAt{};
    double linkUpCpu = 0, doneCpu = 0;

    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_TIMER && w == IDT_LINK_POLL && linkUpCpu == 0 && Link() &&
            (Link()->SocketState() != 0 || g_usbConnected.load() != 0)) {
            linkUpCpu = ProcessCpu();
            linkUpAt = Clock::now();
        }
        const LRESULT r = CKora_ConsoleDlg::WindowProc(msg, w, l);
        if (linkUpCpu != 0 && doneCpu == 0 && ReadAllDone()) {
            doneCpu = ProcessCpu();
            doneAt = Clock::now();
        }
        return r;
    }

  protected:
    void RunModelChooser() override {
        if (!m_insideChooser)
            return;
        m_insideChooser();
        CKora_ConsoleDlg::RunModelChooser();
    }

  private:
    std::function<void()> m_insideChooser;
};

void EndActiveModal() {
    if (auto* dlg = dynamic_cast<CDialogEx*>(QApplication::activeModalWidget()))
        dlg->EndDialog(IDOK);
}

// Per-thread CPU (ns) and wake-ups (voluntary context switches) by thread name, from the kernel's
// accounting.
struct ThreadUse {
    double ns = 0;
    double wakeups = 0;
};
std::map<std::string, ThreadUse> ThreadUseByName() {
    std::map<std::string, ThreadUse> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm"), sched(entry.path() / "schedstat"),
            status(entry.path() / "status");
        std::string name, line;
        double ns = 0;
        if (!std::getline(comm, name) || !(sched >> ns))
            continue;
        out[name].ns += ns;
        while (std::getline(status, line))
            if (line.starts_with("voluntary_ctxt_switches:"))
                out[name].wakeups += std::atof(line.c_str() + 24);
    }
    return out;
}

// With KORA_BENCH_THREADS set, prints each thread's share of a core and its wake-ups per second over
// the window (diagnostics).
void PrintThreadShares(const std::map<std::string, ThreadUse>& before, double wallSeconds) {
    if (!std::getenv("KORA_BENCH_THREADS"))
        return;
    for (const auto& [name, use] : ThreadUseByName()) {
        const auto it = before.find(name);
        const ThreadUse was = it == before.end() ? ThreadUse{} : it->second;
        if (use.ns > was.ns)
            std::fprintf(stderr, "  %-16s %6.3f %%  %7.1f wake-ups/s\n", name.c_str(),
                         100 * (use.ns - was.ns) / 1e9 / wallSeconds,
                         (use.wakeups - was.wakeups) / wallSeconds);
    }
}

struct IdleFigure {
    double cpuPercent = 0; // all threads of the process
    double uiPercent = 0;  // the UI thread alone
};

// Measures the window [warm-up, warm-up + IdleSeconds()] of the running event loop.
IdleFigure MeasureIdleWindow() {
    RunEventLoopFor(1000ms);
    const auto threads0 = ThreadUseByName();
    const double cpu0 = ProcessCpu(), ui0 = ThreadCpu();
    const auto t0 = Clock::now();
    RunEventLoopFor(std::chrono::milliseconds(static_cast<int>(IdleSeconds() * 1000)));
    const double wall = Seconds(Clock::now() - t0);
    PrintThreadShares(threads0, wall);
    return {100 * (ProcessCpu() - cpu0) / wall, 100 * (ThreadCpu() - ui0) / wall};
}

void ReportIdle(benchmark::State& state, const std::vector<IdleFigure>& rounds) {
    std::vector<double> cpu, ui;
    for (const auto& r : rounds) {
        cpu.push_back(r.cpuPercent);
        ui.push_back(r.uiPercent);
    }
    state.counters["cpu_percent"] = Median(cpu);
    state.counters["cpu_percent_worst"] = Worst(cpu);
    state.counters["ui_thread_percent"] = Median(ui);
    state.counters["rounds"] = static_cast<double>(rounds.size());
}

enum class IdleCase { MainWindowNoDevice, ChooserNoDevice, MainWindowConnected };

void IdleCpu(benchmark::State& state) {
    const auto which = static_cast<IdleCase>(state.range(0));
    for (auto _ : state) {
        std::vector<IdleFigure> rounds;
        std::unique_ptr<CSimProcess> sim;
        if (which == IdleCase::MainWindowConnected) {
            sim = std::make_unique<CSimProcess>();
            if (sim->Port() == 0) {
                state.SkipWithError("dsp-sim did not start");
                return;
            }
        }
        for (int i = 0; i < Repeats(); ++i) {
            ResetConsoleState();
            const std::uint16_t port = sim ? sim->Port() : UnusedLoopbackPort();
            if (which == IdleCase::ChooserNoDevice) {
                IdleFigure figure;
                CBenchConsole dlg(RealLink(port), [&] {
                    // Runs as soon as the chooser's modal loop is up.
                    QTimer::singleShot(0, [&] {
                        figure = MeasureIdleWindow();
                        EndActiveModal();
                    });
                });
                dlg.Create();
                rounds.push_back(figure);
                continue;
            }
            CBenchConsole dlg(RealLink(port));
            dlg.Create();
            dlg.show();
            if (which == IdleCase::MainWindowConnected &&
                !RunEventLoopUntil([&] { return dlg.doneCpu != 0; }, 30s, 50)) {
                state.SkipWithError("the read-all did not finish");
                return;
            }
            rounds.push_back(MeasureIdleWindow());
        }
        ReportIdle(state, rounds);
        // What the real program does otherwise, said where the figure is read.
        state.SetLabel(which == IdleCase::ChooserNoDevice
                           ? "offscreen (no X server)"
                           : "offscreen (no X server); the model chooser's round is skipped");
    }
    ResetConsoleState();
}
BENCHMARK(IdleCpu)
    ->Arg(static_cast<int>(IdleCase::MainWindowNoDevice))
    ->Arg(static_cast<int>(IdleCase::ChooserNoDevice))
    ->Arg(static_cast<int>(IdleCase::MainWindowConnected))
    ->ArgName("case_main0_chooser1_connected2")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void ReadAll16Channels(benchmark::State& state) {
    for (auto _ : state) {
        CSimProcess sim;
        if (sim.Port() == 0) {
            state.SkipWithError("dsp-sim did not start");
            return;
        }
        std::vector<double> cpuMs, wallMs;
        for (int i = 0; i < Repeats(); ++i) {
            ResetConsoleState();
            g_modelClass = 4; // the window laid out for the device, as the model chooser leaves it
            CBenchConsole dlg(RealLink(sim.Port()));
            dlg.Create();
            dlg.show();
            if (!RunEventLoopUntil([&] { return dlg.doneCpu != 0; }, 30s, 50)) {
                state.SkipWithError("the read-all did not finish");
                return;
            }
            if (g_modelClass.load() != 4) {
                state.SkipWithError("not the 16-channel device");
                return;
            }
            cpuMs.push_back(1000 * (dlg.doneCpu - dlg.linkUpCpu));
            wallMs.push_back(1000 * Seconds(dlg.doneAt - dlg.linkUpAt));
        }
        state.counters["cpu_ms"] = Median(cpuMs);
        state.counters["cpu_ms_worst"] = Worst(cpuMs);
        state.counters["wall_ms"] = Median(wallMs);
        state.counters["wall_ms_worst"] = Worst(wallMs);
    }
    ResetConsoleState();
}
BENCHMARK(ReadAll16Channels)->Iterations(1)->Unit(benchmark::kMillisecond);

enum class Transport { Tcp, Hid };

void EditToDevice(benchmark::State& state) {
    const auto transport = static_cast<Transport>(state.range(0));
    for (auto _ : state) {
        ResetConsoleState();
        CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
        std::unique_ptr<HidBackend> backend;
        LinkSetup setup;
        if (transport == Transport::Tcp) {
            sim.StartTcp();
            setup = RealLink(sim.Port(), nullptr);
            setup.config.useUsb = false;
        } else {
            backend = sim.MakeHidBackend();
            setup = RealLink(0, backend.get(), false);
        }
        CBenchConsole dlg(std::move(setup));
        dlg.Create();
        dlg.show();
        if (!RunEventLoopUntil([&] { return dlg.doneCpu != 0; }, 30s, 20)) {
            state.SkipWithError("the read-all did not finish");
            return;
        }
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> moment(0, 99);
        // The UI thread sleeps while the edit travels: every image A chunk the device logs (on its own
        // thread) asks the UI thread to compare, as a reply would wake it, and again each millisecond
        // for a few until the device has applied it.
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        timeout.setInterval(5s);
        QObject::connect(&timeout, &QTimer::timeout, &wait, [&] { wait.exit(1); });
        std::vector<std::uint8_t> wanted;
        int rechecks = 0;
        std::function<void()> check = [&] {
            if (sim.Device().Image(SimImage::A) == wanted)
                wait.quit();
            else if (rechecks-- > 0) // the device logs a chunk just before it applies it
                QTimer::singleShot(1ms, Qt::PreciseTimer, &wait, check);
        };
        sim.Log().SetListener([&](const SimCommandRecord& r) {
            if (!r.payload.empty() && r.payload[0] == kCmdImageAChunk)
                QMetaObject::invokeMethod(
                    &wait,
                    [&] {
                        rechecks = 20;
                        check();
                    },
                    Qt::QueuedConnection);
        });
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            RunEventLoopFor(std::chrono::milliseconds(moment(random)));
            // A key on a channel's level slider, as the user presses it: one step up, or down where the
            // slider stands at its top.
            const int ch = i % 16;
            auto* slider = dlg.GetDlgItemAs<CSliderCtrl>(kChGainSliderId[ch]);
            if (!slider) {
                state.SkipWithError("no level slider");
                return;
            }
            const auto t0 = Clock::now();
            const int before = g_chGain[ch];
            for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(slider->Widget(), &press);
                QApplication::sendEvent(slider->Widget(), &release);
                if (g_chGain[ch] != before)
                    break;
            }
            SerializeImageA();
            wanted.assign(g_imageA, g_imageA + GetImageASize());
            if (sim.Device().Image(SimImage::A) != wanted) {
                timeout.start();
                const int failed = wait.exec();
                timeout.stop();
                if (failed) {
                    state.SkipWithError("an edit never reached the device");
                    return;
                }
            }
            ms.push_back(1000 * Seconds(Clock::now() - t0));
        }
        sim.Log().SetListener({});
        state.counters["median_ms"] = Median(ms);
        state.counters["worst_ms"] = Worst(ms);
    }
    ResetConsoleState();
}
BENCHMARK(EditToDevice)
    ->Arg(static_cast<int>(Transport::Tcp))
    ->Arg(static_cast<int>(Transport::Hid))
    ->ArgName("tcp0_hid1")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

enum class InStepWork {
    LinkPollTick,
    ParamSyncTick,
    CurveSyncTick,
    StatusTick,
    PlainMessage,
    TypedLevelEdits
};

void TypeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
}

void InStepCost(benchmark::State& state) {
    const auto work = static_cast<InStepWork>(state.range(0));
    // A batch of calls between two readings of the clock, whose own cost is near a tick's.
    const bool typed = work == InStepWork::TypedLevelEdits;
    const int batches = typed ? 50 : 200;
    const int batch = typed ? 1 : 10;
    for (auto _ : state) {
        std::vector<double> perCallUs;
        for (int round = 0; round < Repeats(); ++round) {
            ResetConsoleState();
            CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
            sim.StartTcp();
            LinkSetup setup = RealLink(sim.Port(), nullptr);
            setup.config.useUsb = false;
            CBenchConsole dlg(std::move(setup));
            dlg.Create();
            dlg.show();
            if (!RunEventLoopUntil([&] { return dlg.doneCpu != 0; }, 30s, 20)) {
                state.SkipWithError("the read-all did not finish");
                return;
            }
            RunEventLoopFor(300ms); // the first upload ticks and the status tick after the read-all
            const UINT timer = work == InStepWork::LinkPollTick    ? IDT_LINK_POLL
                               : work == InStepWork::ParamSyncTick ? IDT_PARAM_SYNC
                               : work == InStepWork::CurveSyncTick ? IDT_CURVE_SYNC
                                                                   : IDT_STATUS;
            double cpu = 0;
            for (int i = 0; i < batches; ++i) {
                QCoreApplication::processEvents(); // replies and the timers' own ticks, not counted
                const double t0 = ThreadCpu();
                for (int k = 0; k < batch; ++k) {
                    if (typed) {
                        auto* edit = dlg.GetDlgItem(static_cast<UINT>(kChGainEditId[i % 16]));
                        edit->SetWindowText(QString());
                        TypeInto(edit->Widget(), i % 2 ? QStringLiteral("-12.5") : QStringLiteral("-3"));
                        dlg.SendMessage(WM_TIMER, IDT_PARAM_SYNC, 0);
                    } else if (work == InStepWork::PlainMessage) {
                        dlg.SendMessage(WM_USER + 0x3F00, 0, 0);
                    } else {
                        dlg.SendMessage(WM_TIMER, timer, 0);
                    }
                }
                cpu += ThreadCpu() - t0;
            }
            perCallUs.push_back(1e6 * cpu / (batches * batch));
        }
        state.counters["ui_us_per_call"] = Median(perCallUs);
        state.counters["ui_us_per_call_worst"] = Worst(perCallUs);
    }
    ResetConsoleState();
}
BENCHMARK(InStepCost)
    ->DenseRange(0, static_cast<int>(InStepWork::TypedLevelEdits))
    ->ArgName("poll0_param1_curve2_status3_msg4_typed5")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

std::set<UINT> ControlIds(const CWnd& wnd) {
    std::set<UINT> ids;
    for (QWidget* w : wnd.Widget()->findChildren<QWidget*>())
        if (CWnd* c = CWnd::FromWidget(w); c && c->GetDlgCtrlID() != 0)
            ids.insert(c->GetDlgCtrlID());
    return ids;
}

void FirstLookUpOfEveryId(benchmark::State& state) {
    ResetConsoleState();
    g_modelClass = 4; // 16 channels: every channel's controls in use
    std::vector<UINT> present, absent;
    {
        CBenchConsole dlg(RealLink(0, nullptr, false));
        dlg.Create();
        const std::set<UINT> ids = ControlIds(dlg);
        present.assign(ids.begin(), ids.end());
        for (UINT id = 1000; absent.size() < present.size() && id < 65535; ++id)
            if (!ids.contains(id))
                absent.push_back(id);
    }
    double hitsUs = 0, missesUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            CBenchConsole dlg(RealLink(0, nullptr, false));
            dlg.Create();
            state.ResumeTiming();
            const auto t0 = Clock::now();
            for (UINT id : present)
                benchmark::DoNotOptimize(dlg.GetDlgItem(id));
            const auto t1 = Clock::now();
            for (UINT id : absent)
                benchmark::DoNotOptimize(dlg.GetDlgItem(id));
            const auto t2 = Clock::now();
            state.PauseTiming();
            hitsUs += 1e6 * Seconds(t1 - t0);
            missesUs += 1e6 * Seconds(t2 - t1);
        }
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ids"] = static_cast<double>(present.size());
    state.counters["all_ids_first_us"] = hitsUs / n;
    state.counters["as_many_misses_us"] = missesUs / n;
    ResetConsoleState();
}
BENCHMARK(FirstLookUpOfEveryId)->Iterations(10)->Unit(benchmark::kMicrosecond);

} // namespace
