// The sample quote site as a program: `quotvane-demo-site [--listen ADDRESS] [--port N]
// [--log FILE]` serves the site on ADDRESS (127.0.0.1 unless given; an IPv6 address such as ::1
// works too) until asked to stop (SIGINT or SIGTERM; Ctrl+C on Windows), then closes every
// connection and exits with status 0. With --log, every request target is appended to FILE as a
// line, for end-to-end tests.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "demo/demo_site.h"
#include "demo/stop_request.h"
#include "net/address.h"

namespace {

constexpr const char* Name = "quotvane-demo-site";

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: %s [--listen ADDRESS] [--port N] [--log FILE]   "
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
  std::string LogPath;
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
    if (arg != "--listen" && arg != "--port" && arg != "--log") {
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

  demo::TStopRequest stop;
  try {
    const demo::TDemoSite site(*net::NumericAddress(arguments->Listen, arguments->Port),
                               log ? demo::TDemoSite::TRequestLog(logRequest) : nullptr);
    std::printf("Sample quote site on %s/index\n", site.BaseAddress().c_str());
    std::fflush(stdout);
    stop.Wait();
  } catch (const demo::EListenError& error) {
    // The one failure a user can cause and mend: the address is taken or not allowed.
    std::fprintf(stderr, "%s: %s\n", Name, error.what());
    return 1;
  }
  return 0;
}
