// The sample quote site as a program: `quotvane-demo-site [--port N] [--log FILE]` serves the
// site on 127.0.0.1 until SIGINT or SIGTERM, then closes every connection and exits with status 0.
// With --log, every request target is appended to FILE as a line, for end-to-end tests.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "demo/demo_site.h"

namespace {

bool ParsePort(std::string_view text, std::uint16_t& port) {
  if (text.empty() || text.size() > 5) {
    return false;
  }
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) {
    return false;
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: quotvane-demo-site [--port N] [--log FILE]   (default port %d)\n",
               QUOTVANE_DEMO_PORT);
}

int Usage() {
  PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = QUOTVANE_DEMO_PORT;
  std::string logPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!ParsePort(argv[++i], port)) {
        return Usage();
      }
    } else if (arg.starts_with("--port=")) {
      if (!ParsePort(arg.substr(7), port)) {
        return Usage();
      }
    } else if (arg == "--log" && i + 1 < argc) {
      logPath = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    } else {
      return Usage();
    }
  }

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(
      logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "a"), &std::fclose);
  if (!logPath.empty() && !log) {
    std::fprintf(stderr, "quotvane-demo-site: cannot open %s\n", logPath.c_str());
    return 1;
  }
  std::mutex logMutex;
  auto logRequest = [&](std::string_view target) {
    const std::lock_guard lock(logMutex);
    std::fprintf(log.get(), "%.*s\n", static_cast<int>(target.size()), target.data());
    std::fflush(log.get());
  };

  // The stop signals are blocked before any thread starts, so every thread inherits the mask and
  // only the sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    const demo::TDemoSite site(port,
                               log ? std::function<void(std::string_view)>(logRequest) : nullptr);
    std::printf("Sample quote site on http://127.0.0.1:%u/index\n", unsigned{site.Port()});
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
  } catch (const std::system_error& error) {
    // The one failure a user can cause and mend: the port is taken or not allowed.
    std::fprintf(stderr, "quotvane-demo-site: %s\n", error.what());
    return 1;
  }
  return 0;
}
