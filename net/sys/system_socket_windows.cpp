// Winsock 2. Its error codes are the Windows Sockets codes the messages show, so nothing is
// translated here.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "net/sys/connect_wait.h"
#include "net/sys/poll_events.h"
#include "net/sys/system_socket.h"

namespace net::sys {

namespace {

static_assert(sizeof(SOCKADDR_STORAGE) <= sizeof(TAddress::Bytes));
static_assert(sizeof(SOCKET) == sizeof(THandle) && INVALID_SOCKET == static_cast<SOCKET>(NoHandle));

// Winsock serves nothing before WSAStartup; it is started once, on first use, and stays up for
// the life of the process.

SOCKET Native(THandle handle) {
  return static_cast<SOCKET>(handle);
}

int LastError() {
  return ::WSAGetLastError();
}

int Result(int returned) {
  return returned == 0 ? 0 : LastError();
}

const sockaddr* Raw(const TAddress& address) {
  return reinterpret_cast<const sockaddr*>(address.Bytes);
}

int SetOption(THandle handle, int level, int name, int value) {
  const DWORD option = static_cast<DWORD>(value);
  return Result(::setsockopt(Native(handle), level, name, reinterpret_cast<const char*>(&option),
                             sizeof option));
}

constexpr TPollFlags Flags{POLLRDNORM, POLLWRNORM, POLLERR | POLLHUP | POLLNVAL};

int PollOnce(TPollEntry* entries, std::size_t count, int timeoutMs, int& error) {
  std::unique_ptr<WSAPOLLFD[]> fds(new WSAPOLLFD[count]);
  ToPollRecords(entries, fds.get(), count, Flags, Native);
  const int ready = ::WSAPoll(fds.get(), static_cast<ULONG>(count), timeoutMs < 0 ? -1 : timeoutMs);
  if (ready == SOCKET_ERROR) {
    error = LastError();
    return -1;
  }
  FromPollRecords(fds.get(), entries, count, Flags);
  return ready;
}

int Clamp(std::size_t size) {
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
}

}  // namespace

int Startup() {
  static int error = -1;
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    error = ::WSAStartup(MAKEWORD(2, 2), &data);
  });
  return error;
}

THandle OpenStream(TAddressFamily family, int& error) {
  if ((error = Startup()) != 0) {
    return NoHandle;
  }
  const SOCKET socket =
      ::WSASocketW(family == TAddressFamily::Ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP,
                   nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) {
    error = LastError();
    return NoHandle;
  }
  u_long nonBlocking = 1;
  if (::ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
    error = LastError();
    ::closesocket(socket);
    return NoHandle;
  }
  error = 0;
  return static_cast<THandle>(socket);
}

void Close(THandle handle) {
  ::closesocket(Native(handle));
}

int MakeNonBlocking(THandle handle) {
  u_long nonBlocking = 1;
  if (::ioctlsocket(Native(handle), FIONBIO, &nonBlocking) != 0 ||
      !::SetHandleInformation(reinterpret_cast<HANDLE>(Native(handle)), HANDLE_FLAG_INHERIT, 0)) {
    return LastError();
  }
  return 0;
}

int StartConnect(THandle handle, const TAddress& address) {
  return Result(::connect(Native(handle), Raw(address), static_cast<int>(address.Length)));
}

int ConnectResult(THandle handle) {
  int error = 0;
  int length = sizeof error;
  if (::getsockopt(Native(handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                   &length) != 0) {
    return LastError();
  }
  return error;
}

int Bind(THandle handle, const TAddress& address, bool reuseAddress) {
  // Windows lets a second socket take a bound port with SO_REUSEADDR; exclusive use keeps the
  // port ours, and a port in TIME_WAIT can be bound again here without asking.
  (void)reuseAddress;
  if (const int error = SetOption(handle, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1)) {
    return error;
  }
  if (address.Family() == TAddressFamily::Ipv6) {
    if (const int error = SetOption(handle, IPPROTO_IPV6, IPV6_V6ONLY, 1)) {
      return error;
    }
  }
  return Result(::bind(Native(handle), Raw(address), static_cast<int>(address.Length)));
}

int Listen(THandle handle, int backlog) {
  return Result(::listen(Native(handle), backlog));
}

THandle Accept(THandle listener, int& error) {
  const SOCKET socket = ::accept(Native(listener), nullptr, nullptr);
  if (socket == INVALID_SOCKET) {
    error = LastError();
    return NoHandle;
  }
  // An accepted socket takes its listener's modes, but not on every Winsock.
  if ((error = MakeNonBlocking(static_cast<THandle>(socket))) != 0) {
    ::closesocket(socket);
    return NoHandle;
  }
  error = 0;
  return static_cast<THandle>(socket);
}

long Send(THandle handle, const char* data, std::size_t size, int& error) {
  const int sent = ::send(Native(handle), data, Clamp(size), 0);
  if (sent == SOCKET_ERROR) {
    error = LastError();
    return -1;
  }
  return sent;
}

long Receive(THandle handle, char* buffer, std::size_t size, bool peek, int& error) {
  const int received = ::recv(Native(handle), buffer, Clamp(size), peek ? MSG_PEEK : 0);
  if (received == SOCKET_ERROR) {
    error = LastError();
    return -1;
  }
  return received;
}

int Poll(TPollEntry* entries, std::size_t count, int timeoutMs, int& error) {
  // WSAPoll before Windows 10 version 2004 never reports a failed connection: a connection under
  // way is also checked by its error (SO_ERROR) every little while. select()'s except set would
  // see the failure at once, but through a second kind of wait that only a Windows of that age
  // could test; this one is written for every system, and tests anywhere feed it that behaviour.
  return PollNoticingFailedConnects(entries, count, timeoutMs, error, PollOnce, ConnectResult);
}

int ShutdownSend(THandle handle) {
  return Result(::shutdown(Native(handle), SD_SEND));
}

int ShutdownBoth(THandle handle) {
  return Result(::shutdown(Native(handle), SD_BOTH));
}

int SetAbortiveClose(THandle handle) {
  const linger abortive{1, 0};
  return Result(::setsockopt(Native(handle), SOL_SOCKET, SO_LINGER,
                             reinterpret_cast<const char*>(&abortive), sizeof abortive));
}

int SetNoDelay(THandle handle) {
  return SetOption(handle, IPPROTO_TCP, TCP_NODELAY, 1);
}

int LocalAddress(THandle handle, TAddress& address) {
  int length = sizeof address.Bytes;
  if (::getsockname(Native(handle), reinterpret_cast<sockaddr*>(address.Bytes), &length) != 0) {
    return LastError();
  }
  address.Length = static_cast<std::uint32_t>(length);
  return 0;
}

std::string SystemErrorText(int) {
  return {};
}

}  // namespace net::sys
