// The built quotvane_demo_site program as a child process: it serves on the port it is given and
// ends with status 0 on SIGTERM or SIGINT, even with a client still connected.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo_site.h"
#include "demo/routes.h"
#include "net/socket.h"
#include "raw_http.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The child process, killed and reaped if a test leaves it running.
class TSiteProcess {
 public:
  // Its standard error goes to `errors`.
  explicit TSiteProcess(const std::vector<std::string>& args,
                        const std::string& errors = "/dev/null") {
    std::vector<char*> argv;
    std::string program = QUOTVANE_DEMO_SITE_EXE;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TSiteProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  TSiteProcess(const TSiteProcess&) = delete;
  TSiteProcess& operator=(const TSiteProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const { ::kill(pid_, signal); }

  // The raw wait status once the process has ended, or nullopt if it runs on for ten seconds.
  std::optional<int> WaitForExit() {
    for (auto waited = 0ms; waited < 10s; waited += 20ms) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
};

// Connects once the child listens, trying for up to ten seconds.
net::TSocket ConnectWhenUp(std::uint16_t port) {
  for (auto waited = 0ms; waited < 10s; waited += 20ms) {
    net::TSocket socket = demo_test::Connect(port);
    if (socket.IsOpen()) {
      return socket;
    }
    std::this_thread::sleep_for(20ms);
  }
  return {};
}

class DemoProgram : public ::testing::TestWithParam<int> {};

TEST_P(DemoProgram, ServesThenStopsWithStatusZero) {
  const std::uint16_t port = demo_test::FreePort();
  TSiteProcess site({"--port", std::to_string(port)});
  ASSERT_TRUE(site.Started());
  net::TSocket socket = ConnectWhenUp(port);
  ASSERT_TRUE(socket.IsOpen());
  ASSERT_TRUE(demo_test::SendAll(socket, demo_test::GetRequest("/abysstop")));
  std::string pending;
  const std::optional<demo_test::TRawResponse> response = demo_test::ReadResponse(socket, pending);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->StatusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(response->Body, demo::RoutePage("/abysstop").Body);

  site.Signal(GetParam());  // the connection is still open
  const std::optional<int> status = site.WaitForExit();
  ASSERT_TRUE(status) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(demo_test::ClosedByServer(socket));
}

INSTANTIATE_TEST_SUITE_P(StopSignals, DemoProgram, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

TEST(DemoProgramErrors, HelpBadArgumentsAndATakenPortEndItAtOnceSayingWhy) {
  const demo::TDemoSite holder;  // keeps its port taken
  const std::string taken = std::to_string(holder.Port());
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Reason;  // the first line of standard error
  };
  const TCase cases[] = {
      {{"--help"}, 0, ""},
      {{"--port"}, 2, "quotvane-demo-site: --port needs a value"},
      {{"--port", "abc"}, 2, "quotvane-demo-site: not a port number: abc"},
      {{"--port=65536"}, 2, "quotvane-demo-site: not a port number: 65536"},
      {{"--listen", "localhost"}, 2, "quotvane-demo-site: not an IPv4 or IPv6 address: localhost"},
      {{"--log", ""}, 2, "quotvane-demo-site: --log needs a file name"},
      {{"--verbose"}, 2, "quotvane-demo-site: unknown argument: --verbose"},
      {{"--port", taken},
       1,
       "quotvane-demo-site: cannot listen on 127.0.0.1:" + taken + ": Address already in use."},
  };
  const std::string errors = ::testing::TempDir() + "demo_site_errors.txt";
  for (const TCase& c : cases) {
    TSiteProcess site(c.Args, errors);
    ASSERT_TRUE(site.Started());
    const std::optional<int> status = site.WaitForExit();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), c.Status) << c.Args.back();
    std::string reason;
    std::getline(std::ifstream(errors), reason);
    EXPECT_EQ(reason, c.Reason) << c.Args.back();
  }
}

}  // namespace
