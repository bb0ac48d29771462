// The sample quote site as a program: `quotvane-demo-site [--listen ADDRESS] [--port N]
// [--log FILE] [--idle-exit SECONDS]` serves the site on ADDRESS (127.0.0.1 unless given; an IPv6
// address such as ::1 works too) until asked to stop (SIGINT or SIGTERM; Ctrl+C on Windows), then
// closes every connection and exits with status 0. Started by systemd through its socket unit, it
// serves on the socket it is handed instead, and also ends by itself once no connection has been
// open for a while; the next connection starts it again. With --idle-exit, it ends so after
// SECONDS however it was started (0: never). With --log, every request target is appended to FILE
// as a line, for end-to-end tests.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "demo/demo_site.h"
#include "demo/handed_socket.h"
#include "demo/stop_request.h"
#include "net/address.h"

namespace {

constexpr const char* Name = "quotvane-demo-site";

// How long a site that systemd started stays with no connection open (set by the build, which says
// why).
constexpr std::chrono::seconds ActivatedIdleExit{QUOTVANE_DEMO_IDLE_EXIT};

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: %s [--listen ADDRESS] [--port N] [--log FILE] [--idle-exit SECONDS]   "
               "(default 127.0.0.1, port %d)\n",
               Name, QUOTVANE_DEMO_PORT);
}

// One line saying what is wrong, then how the program is used.
int Usage(const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", Name, reason.c_str());
  PrintUsage(stderr);
  return 2;
}

struct TArguments {
  std::string Listen = "127.0.0.1";
  std::uint16_t Port = QUOTVANE_DEMO_PORT;
  bool AddressGiven = false;  // --listen or --port
  std::string LogPath;
  std::optional<std::chrono::seconds> IdleExit;
};

// The arguments, or the reason they are refused.
std::optional<TArguments> Parse(int argc, char** argv, std::string& reason) {
  TArguments arguments;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string_view> value;
    if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    if (arg != "--listen" && arg != "--port" && arg != "--log" && arg != "--idle-exit") {
      reason = "unknown argument: " + std::string(argv[i]);
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 == argc) {
        reason = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      value = argv[++i];
    }
    if (arg == "--port") {
      const std::optional<std::uint16_t> port = net::ParsePort(*value);
      if (!port) {
        reason = "not a port number: " + std::string(*value);
        return std::nullopt;
      }
      arguments.Port = *port;
      arguments.AddressGiven = true;
    } else if (arg == "--listen") {
      // An IPv6 address may come in the brackets of an address bar.
      std::string_view address = *value;
      if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
        address = address.substr(1, address.size() - 2);
      }
      if (!net::NumericAddress(address, 0)) {
        reason = "not an IPv4 or IPv6 address: " + std::string(*value);
        return std::nullopt;
      }
      arguments.Listen = address;
      arguments.AddressGiven = true;
    } else if (arg == "--idle-exit") {
      std::uint32_t seconds = 0;
      const auto [end, error] =
          std::from_chars(value->data(), value->data() + value->size(), seconds);
      if (error != std::errc() || end != value->data() + value->size()) {
        reason = "not a number of seconds: " + std::string(*value);
        return std::nullopt;
      }
      arguments.IdleExit = std::chrono::seconds(seconds);
    } else {
      if (value->empty()) {
        reason = "--log needs a file name";
        return std::nullopt;
      }
      arguments.LogPath = *value;
    }
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    }
  }
  std::string reason;
  const std::optional<TArguments> arguments = Parse(argc, argv, reason);
  if (!arguments) {
    return Usage(reason);
  }

  // Binary, so that its lines end in LF on Windows too, as the tests that read it expect.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(
      arguments->LogPath.empty() ? nullptr : std::fopen(arguments->LogPath.c_str(), "ab"),
      &std::fclose);
  if (!arguments->LogPath.empty() && !log) {
    std::fprintf(stderr, "%s: cannot open %s\n", Name, arguments->LogPath.c_str());
    return 1;
  }
  // Called on the server's one thread.
  auto logRequest = [&](std::string_view target) {
    std::fprintf(log.get(), "%.*s\n", static_cast<int>(target.size()), target.data());
    std::fflush(log.get());
  };

  std::optional<net::TSocket> handed;
  try {
    handed = demo::TakeHandedSocket();
  } catch (const demo::EHandedSocketError& error) {
    std::fprintf(stderr, "%s: %s\n", Name, error.what());
    return 1;
  }
  if (handed && arguments->AddressGiven) {
    return Usage("--listen and --port do not apply to the socket systemd hands it");
  }

  demo::TStopRequest stop;
  const std::chrono::seconds idleExit =
      arguments->IdleExit.value_or(handed ? ActivatedIdleExit : std::chrono::seconds(0));
  demo::TServerOptions options;
  options.ExitWhenIdle = idleExit;
  // Called on the server's one thread.
  options.OnIdle = [&stop, idleExit] {
    std::printf("No connection for %lld s: ending\n", static_cast<long long>(idleExit.count()));
    std::fflush(stdout);
    stop.Raise();
  };
  const demo::TDemoSite::TRequestLog requestLog =
      log ? demo::TDemoSite::TRequestLog(logRequest) : nullptr;
  try {
    std::optional<demo::TDemoSite> site;
    if (handed) {
      site.emplace(std::move(*handed), requestLog, options);
    } else {
      site.emplace(*net::NumericAddress(arguments->Listen, arguments->Port), requestLog, options);
    }
    std::printf("Sample quote site on %s/index\n", site->BaseAddress().c_str());
    std::fflush(stdout);
    stop.Wait();
  } catch (const demo::EListenError& error) {
    // The one failure a user can cause and mend: the address is taken or not allowed.
    std::fprintf(stderr, "%s: %s\n", Name, error.what());
    return 1;
  }
  return 0;
}
