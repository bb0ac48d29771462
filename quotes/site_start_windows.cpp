// The sample site started from the program's own folder, where the zip and the installer put it:
// without a console window, on the address and port the program looks for its site on, and ending
// by itself a while after its last connection, as it does when systemd starts it on Linux.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "net/ascii_case.h"
#include "quotes/site_start.h"

namespace quotes {

namespace {

// The site's host and port as the build names them (QUOTVANE_SITE_HOST split up).
constexpr std::string_view SiteName = QUOTVANE_SITE_NAME;
constexpr std::uint16_t SitePort = QUOTVANE_SITE_PORT;

bool IsSite(const std::string& host, std::uint16_t port) {
  return port == SitePort && net::EqualsNoCase(host, SiteName);
}

// The folder the running program was started from, with its final backslash; empty when Windows
// does not say.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    if (length < path.size()) {
      path.resize(length);
      return path.substr(0, path.find_last_of(L'\\') + 1);
    }
    path.resize(path.size() * 2);
  }
}

// The site's command line: where it is to listen, and its idle exit.
std::wstring SiteArguments() {
  const std::wstring listen = SiteName == "::1" ? L"::1" : L"127.0.0.1";
  return L" --listen " + listen + L" --port " + std::to_wstring(SitePort) + L" --idle-exit " +
         std::to_wstring(QUOTVANE_DEMO_IDLE_EXIT);
}

class TSiteStarter {
 public:
  TSiteStarter() = default;
  TSiteStarter(const TSiteStarter&) = delete;
  TSiteStarter& operator=(const TSiteStarter&) = delete;
  ~TSiteStarter() {
    if (process_ != nullptr) {
      ::CloseHandle(process_);
    }
  }

  // True when a site is coming up for the client to wait for.
  bool Start() {
    // The site started last time, still running: it is coming up or about to serve, and a second
    // one could not listen beside it.
    if (process_ != nullptr) {
      if (::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        return true;
      }
      ::CloseHandle(std::exchange(process_, nullptr));
    }
    const std::wstring folder = ProgramFolder();
    if (folder.empty()) {
      return false;
    }
    const std::wstring program = folder + L"quotvane-demo-site.exe";
    std::wstring command = L"\"" + program + L"\"" + SiteArguments();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started)) {
      return false;
    }
    ::CloseHandle(started.hThread);
    process_ = started.hProcess;
    return true;
  }

 private:
  HANDLE process_ = nullptr;
};

}  // namespace

net::THttpClient::TStartOnRefusal SiteStarter() {
  const auto starter = std::make_shared<TSiteStarter>();
  return [starter](const std::string& host, std::uint16_t port) {
    return IsSite(host, port) && starter->Start();
  };
}

}  // namespace quotes
