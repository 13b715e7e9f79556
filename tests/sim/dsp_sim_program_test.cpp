// The dsp-sim program as a person runs it: its hang knobs and the signal that toggles a hang by hand.

#include "sim_test_client.h"

#include "link/protocol.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;

namespace {
constexpr auto kWait = 10s; // generous: only a broken program runs into it

// dsp-sim started with the given options; its stdout is read line by line.
class CDspSimProcess {
  public:
    explicit CDspSimProcess(std::vector<std::string> options) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        options.insert(options.begin(), KORA_DSP_SIM_PATH);
        std::vector<char*> argv;
        for (std::string& option : options)
            argv.push_back(option.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        m_out = pipeFds[0];
    }
    ~CDspSimProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    CDspSimProcess(const CDspSimProcess&) = delete;
    CDspSimProcess& operator=(const CDspSimProcess&) = delete;

    bool Started() const { return m_pid > 0 && m_out >= 0; }
    bool Signal(int sig) const { return ::kill(m_pid, sig) == 0; }

    // Reads lines until one contains `text` and returns it; empty on time-out or end of output.
    std::string WaitForLine(const std::string& text, std::chrono::milliseconds timeout = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            for (auto end = m_buffer.find('\n'); end != std::string::npos; end = m_buffer.find('\n')) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (line.find(text) != std::string::npos)
                    return line;
            }
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd pfd{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char buf[512];
            const ssize_t got = ::read(m_out, buf, sizeof buf);
            if (got <= 0)
                return {};
            m_buffer.append(buf, static_cast<std::size_t>(got));
        }
    }

    // Waits for the program to end after SIGTERM; its exit status, or -1.
    int Stop() {
        if (!Signal(SIGTERM))
            return -1;
        int status = 0;
        const pid_t pid = m_pid;
        m_pid = -1;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

  private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

std::uint16_t ListeningPort(const std::string& line) {
    const auto at = line.find("127.0.0.1:");
    return at == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(line.substr(at + 10)));
}

// Hung by its schedule from the start, passing again by SIGUSR1: the command sent while hung is
// logged and never answered, the one sent after is answered first, over the same connection.
TEST(DspSimProgram, ScheduledHangEndsBySignal) {
    CDspSimProcess sim({"--port", "0", "--verbose", "--hang-at", "0", "--hang-for", "600000"});
    ASSERT_TRUE(sim.Started());
    const std::uint16_t port = ListeningPort(sim.WaitForLine("listening on"));
    ASSERT_NE(port, 0);
    ASSERT_FALSE(sim.WaitForLine(" hung").empty());

    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(port));
    ASSERT_TRUE(client.SendCommand({kCmdPresetNameQuery, 0x01}));
    ASSERT_FALSE(sim.WaitForLine("tcp 0D 01").empty()) << "logged while hung";

    ASSERT_TRUE(sim.Signal(SIGUSR1));
    ASSERT_FALSE(sim.WaitForLine(" passing").empty());
    ASSERT_TRUE(client.SendCommand({kCmdIdentityQuery, 0x02}));
    const auto reply = client.ReadReply(kWait);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->at(0), kReplyIdentity) << "the hung command stays unanswered";

    ASSERT_TRUE(sim.Signal(SIGUSR1));
    EXPECT_FALSE(sim.WaitForLine(" hung").empty()) << "the signal toggles";
    EXPECT_EQ(sim.Stop(), 0);
}
} // namespace
