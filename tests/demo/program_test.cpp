// The built quotvane_demo_site program as a child process: it serves on the port it is given and
// ends with status 0 on SIGTERM or SIGINT, even with a client still connected. Started the way
// systemd starts it, through systemd-socket-activate, it serves on the socket it is handed and ends
// by itself once no connection has been open for its idle time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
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
  // `command` is a program and its arguments; its standard error goes to `errors`.
  explicit TSiteProcess(std::vector<std::string> command, const std::string& errors = "/dev/null") {
    std::vector<char*> argv;
    for (std::string& arg : command) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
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

// The sample site with `args`, started by hand.
std::vector<std::string> Site(std::vector<std::string> args) {
  args.insert(args.begin(), QUOTVANE_DEMO_SITE_EXE);
  return args;
}

// The sample site with `args` as systemd starts it: systemd-socket-activate listens on each of
// `ports` on 127.0.0.1 and, at the first connection, starts the site handing it the sockets. Its
// own notes on what it does are left out, so that the site's words come first on standard error.
std::vector<std::string> Activated(const std::vector<std::uint16_t>& ports,
                                   const std::vector<std::string>& args) {
  std::vector<std::string> command = {"/usr/bin/env", "SYSTEMD_LOG_LEVEL=warning",
                                      QUOTVANE_SOCKET_ACTIVATE};
  for (const std::uint16_t port : ports) {
    command.push_back("--listen=127.0.0.1:" + std::to_string(port));
  }
  // It hands on only the variables it is told to: the sanitizer build's among them.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (std::getenv(name) != nullptr) {
      command.insert(command.end(), {"-E", name});
    }
  }
  const std::vector<std::string> site = Site(args);
  command.insert(command.end(), site.begin(), site.end());
  return command;
}

// The sample site with `args`, after `setup`, shell commands run in the process that then becomes
// the site: there $$ is the site's process id.
std::vector<std::string> AfterShell(const std::string& setup, std::vector<std::string> args) {
  args.insert(args.begin(),
              {"/bin/sh", "-c", setup + " exec \"$0\" \"$@\"", QUOTVANE_DEMO_SITE_EXE});
  return args;
}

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
  TSiteProcess site(Site({"--port", std::to_string(port)}));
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
      {{"--idle-exit", "-1"}, 2, "quotvane-demo-site: not a number of seconds: -1"},
      {{"--idle-exit=1.5"}, 2, "quotvane-demo-site: not a number of seconds: 1.5"},
      {{"--verbose"}, 2, "quotvane-demo-site: unknown argument: --verbose"},
      {{"--port", taken},
       1,
       "quotvane-demo-site: cannot listen on 127.0.0.1:" + taken + ": Address already in use."},
  };
  const std::string errors = ::testing::TempDir() + "demo_site_errors.txt";
  for (const TCase& c : cases) {
    TSiteProcess site(Site(c.Args), errors);
    ASSERT_TRUE(site.Started());
    const std::optional<int> status = site.WaitForExit();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), c.Status) << c.Args.back();
    std::string reason;
    std::getline(std::ifstream(errors), reason);
    EXPECT_EQ(reason, c.Reason) << c.Args.back();
  }
}

TEST(ActivatedSite, ServesOnTheHandedSocketWhileAConnectionIsOpenThenEndsWhenIdle) {
  const std::uint16_t port = demo_test::FreePort();
  TSiteProcess site(Activated({port}, {"--idle-exit", "1"}));
  ASSERT_TRUE(site.Started());
  // The first connection starts the site.
  net::TSocket socket = ConnectWhenUp(port);
  ASSERT_TRUE(socket.IsOpen());
  std::string pending;
  for (const char* target : {"/abysstop", "/random"}) {
    ASSERT_TRUE(demo_test::SendAll(socket, demo_test::GetRequest(target)));
    const std::optional<demo_test::TRawResponse> response =
        demo_test::ReadResponse(socket, pending);
    ASSERT_TRUE(response) << target;
    EXPECT_EQ(response->StatusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(response->Body, demo::RoutePage(target).Body);
    // The connection stays open past the idle time, and the site with it.
    std::this_thread::sleep_for(2s);
  }

  socket.Close();
  const std::optional<int> status = site.WaitForExit();
  ASSERT_TRUE(status) << "still running with no connection";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  // The handed socket ended with it: under systemd the socket unit keeps its own.
  EXPECT_FALSE(demo_test::Connect(port).IsOpen());
}

TEST(ActivatedSite, AHandOverItCannotServeOnEndsItSayingWhy) {
  const demo::TDemoSite holder;  // keeps its port taken
  const std::string taken = std::to_string(holder.Port());
  const std::uint16_t first = demo_test::FreePort();
  std::uint16_t second = demo_test::FreePort();
  while (second == first) {
    second = demo_test::FreePort();
  }
  struct TCase {
    std::string Name;
    std::vector<std::string> Command;
    int Status;
    std::string Reason;  // the first line of standard error
  };
  const TCase cases[] = {
      {"two sockets", Activated({first, second}, {}), 1,
       "quotvane-demo-site: handed 2 sockets, but it serves on one: give its socket unit one "
       "ListenStream"},
      {"a port besides", Activated({first}, {"--port", taken}), 2,
       "quotvane-demo-site: --listen and --port do not apply to the socket systemd hands it"},
      {"not a socket", AfterShell("export LISTEN_PID=$$ LISTEN_FDS=1; exec 3</dev/null;", {}), 1,
       "quotvane-demo-site: the handed descriptor 3 is not a listening TCP socket"},
      {"a count that is no number", AfterShell("export LISTEN_PID=$$ LISTEN_FDS=one;", {}), 1,
       "quotvane-demo-site: LISTEN_FDS is not a number of sockets: one"},
      // Sockets meant for another process are none of its business: it listens on its port.
      {"another process's", AfterShell("export LISTEN_PID=1 LISTEN_FDS=1;", {"--port", taken}), 1,
       "quotvane-demo-site: cannot listen on 127.0.0.1:" + taken + ": Address already in use."},
  };
  const std::string errors = ::testing::TempDir() + "activated_site_errors.txt";
  for (const TCase& c : cases) {
    TSiteProcess site(c.Command, errors);
    ASSERT_TRUE(site.Started()) << c.Name;
    // systemd-socket-activate starts the site at the first connection.
    if (c.Command.front() != "/bin/sh") {
      ConnectWhenUp(first);
    }
    const std::optional<int> status = site.WaitForExit();
    ASSERT_TRUE(status && WIFEXITED(*status)) << c.Name;
    EXPECT_EQ(WEXITSTATUS(*status), c.Status) << c.Name;
    std::string reason;
    std::getline(std::ifstream(errors), reason);
    EXPECT_EQ(reason, c.Reason) << c.Name;
  }
}

}  // namespace
