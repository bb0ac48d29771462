/*
 * Carries out the socket interface with POSIX calls, where a handle is simply the file descriptor
 * widened to THandle. A client runs OpenStream, StartConnect, a Poll for Writable and then
 * ConnectResult; a server runs OpenStream, Bind, Listen, and then Poll and Accept in turn.
 * Failures pass from errno through LastError to WinsockCodeOf, so callers see a single numbering.
 * No state is kept here between calls.
 */
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "net/sys/errno_codes.h"
#include "net/sys/poll_events.h"
#include "net/sys/system_socket.h"

namespace net::sys {

namespace {

// LocalAddress lets the system write straight into Bytes, so any socket address must fit there.
static_assert(sizeof(sockaddr_storage) <= sizeof(TAddress::Bytes));

// Windows Sockets numbers its errors 10000 plus the BSD errno; Linux numbers differ, hence a table.
struct TErrnoCode {
  int Errno;
  int Code;
};

// Two codes appear twice: EINPROGRESS shares 10035 with EWOULDBLOCK, and EPIPE shares 10054 with
// ECONNRESET. A code therefore cannot be turned back into its errno.
constexpr TErrnoCode ErrnoCodes[] = {
    {EINTR, 10004},
    {EBADF, 10009},
    {EACCES, 10013},
    {EFAULT, 10014},
    {EINVAL, 10022},
    {EMFILE, 10024},
    {EWOULDBLOCK, 10035},
    // A connection under way is reported as Windows reports it, so one test covers both.
    {EINPROGRESS, 10035},
    {EALREADY, 10037},
    {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    {ENOBUFS, 10055},
    {EISCONN, 10056},
    {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},
    {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
    // A write to a connection the peer has reset fails with EPIPE here, where Windows reports
    // the reset itself.
    {EPIPE, 10054},
};

// Call this directly after the failing call, since another system call in between may overwrite
// errno.
int LastError() {
  return WinsockCodeOf(errno);
}

// Only for calls that return 0 on success. A call that returns a descriptor or a byte count must
// be tested for a negative value instead, or a good descriptor 5 would pass for a failure.
int Result(int returned) {
  return returned == 0 ? 0 : LastError();
}

int Fd(THandle handle) {
  return static_cast<int>(handle);
}

const sockaddr* Raw(const TAddress& address) {
  return reinterpret_cast<const sockaddr*>(address.Bytes);
}

int SetOption(THandle handle, int level, int name, int value) {
  return Result(::setsockopt(Fd(handle), level, name, &value, sizeof value));
}

// poll reports the three failure flags without being asked, so ToPollRecords never requests them.
// An entry that wants only Readable and gets POLLHUP alone still ends with Ready equal to
// Readable.
constexpr TPollFlags Flags{POLLIN, POLLOUT, POLLERR | POLLHUP | POLLNVAL};

}  // namespace

// An errno missing from the table comes back unchanged. ENOMEM, 12 on Linux, stays 12, and
// SystemErrorText recognises it as a raw errno because it lies below 10000.
int WinsockCodeOf(int posixErrno) {
  for (const TErrnoCode& entry : ErrnoCodes) {
    if (entry.Errno == posixErrno) {
      return entry.Code;
    }
  }
  return posixErrno;
}

// POSIX sockets need no start; the shared address calls test this result on both systems.
int Startup() {
  return 0;
}

THandle OpenStream(TAddressFamily family, int& error) {
  // Both modes are set as the socket is made: with a later fcntl, another thread could start a
  // child process in between, and the child would inherit the descriptor.
  const int fd = ::socket(family == TAddressFamily::Ipv6 ? AF_INET6 : AF_INET,
                          SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = LastError();
    return NoHandle;
  }
  error = 0;
  return fd;
}

void Close(THandle handle) {
  ::close(Fd(handle));
}

int MakeNonBlocking(THandle handle) {
  // The present flags are read first, so that O_NONBLOCK is added to them and does not replace
  // them. On failure the handle stays open and remains the caller's to close.
  const int flags = ::fcntl(Fd(handle), F_GETFL);
  if (flags < 0 || ::fcntl(Fd(handle), F_SETFL, flags | O_NONBLOCK) != 0 ||
      ::fcntl(Fd(handle), F_SETFD, FD_CLOEXEC) != 0) {
    return LastError();
  }
  return 0;
}

int StartConnect(THandle handle, const TAddress& address) {
  // On a non-blocking socket connect usually fails with EINPROGRESS, which the table turns into
  // WsaWouldBlock.
  return Result(::connect(Fd(handle), Raw(address), address.Length));
}

int ConnectResult(THandle handle) {
  int error = 0;
  socklen_t length = sizeof error;
  // Two failures are possible: that of getsockopt itself, found in errno, and that of the
  // connection, delivered in `error`. Reading SO_ERROR also clears it, so a second call would
  // return 0.
  if (::getsockopt(Fd(handle), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
    return LastError();
  }
  return error == 0 ? 0 : WinsockCodeOf(error);
}

int Bind(THandle handle, const TAddress& address, bool reuseAddress) {
  // The options have to be set before bind, which is when they take effect.
  if (reuseAddress) {
    if (const int error = SetOption(handle, SOL_SOCKET, SO_REUSEADDR, 1)) {
      return error;
    }
  }
  // An IPv6 listener takes IPv6 only, so that the IPv4 port stays free for another.
  if (address.Family() == TAddressFamily::Ipv6) {
    if (const int error = SetOption(handle, IPPROTO_IPV6, IPV6_V6ONLY, 1)) {
      return error;
    }
  }
  return Result(::bind(Fd(handle), Raw(address), address.Length));
}

int Listen(THandle handle, int backlog) {
  return Result(::listen(Fd(handle), backlog));
}

THandle Accept(THandle listener, int& error) {
  for (;;) {
    // On Linux an accepted socket does not take O_NONBLOCK from its listener, so both modes are
    // asked for again. A signal that interrupts the call only leads to another try.
    const int fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      error = 0;
      return fd;
    }
    if (errno != EINTR) {
      error = LastError();
      return NoHandle;
    }
  }
}

long Send(THandle handle, const char* data, std::size_t size, int& error) {
  for (;;) {
    // Fewer bytes than `size` may be taken, and the caller has to send the rest. `error` is
    // written only on failure.
    const ssize_t sent = ::send(Fd(handle), data, size, MSG_NOSIGNAL);
    if (sent >= 0) {
      return static_cast<long>(sent);
    }
    if (errno != EINTR) {
      error = LastError();
      return -1;
    }
  }
}

long Receive(THandle handle, char* buffer, std::size_t size, bool peek, int& error) {
  for (;;) {
    // With MSG_PEEK the bytes stay queued, and the next call receives them again.
    const ssize_t received = ::recv(Fd(handle), buffer, size, peek ? MSG_PEEK : 0);
    if (received >= 0) {
      return static_cast<long>(received);
    }
    if (errno != EINTR) {
      error = LastError();
      return -1;
    }
  }
}

// POSIX poll reports a failed connection itself (POLLERR), so Connecting asks for nothing more.
int Poll(TPollEntry* entries, std::size_t count, int timeoutMs, int& error) {
  std::unique_ptr<pollfd[]> fds(new pollfd[count]);
  ToPollRecords(entries, fds.get(), count, Flags, Fd);
  // POSIX defines only -1 as waiting without limit, so a timeout of -5 becomes -1.
  const int ready = ::poll(fds.get(), count, timeoutMs < 0 ? -1 : timeoutMs);
  // An interrupted wait is not repeated here, unlike in Send and Receive: the caller gets
  // WsaInterrupted, and the entries keep their old Ready values.
  if (ready < 0) {
    error = LastError();
    return -1;
  }
  FromPollRecords(fds.get(), entries, count, Flags);
  return ready;
}

int ShutdownSend(THandle handle) {
  return Result(::shutdown(Fd(handle), SHUT_WR));
}

int ShutdownBoth(THandle handle) {
  return Result(::shutdown(Fd(handle), SHUT_RDWR));
}

int SetAbortiveClose(THandle handle) {
  // Linger switched on with a time of zero: close then discards unsent data and resets the
  // connection.
  const linger abortive{1, 0};
  return Result(::setsockopt(Fd(handle), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive));
}

int SetNoDelay(THandle handle) {
  return SetOption(handle, IPPROTO_TCP, TCP_NODELAY, 1);
}

int LocalAddress(THandle handle, TAddress& address) {
  // Goes in as the room available, 128 bytes, and comes back as the address's true size, 16 for
  // IPv4 on Linux.
  socklen_t length = sizeof address.Bytes;
  if (::getsockname(Fd(handle), reinterpret_cast<sockaddr*>(address.Bytes), &length) != 0) {
    return LastError();
  }
  address.Length = length;
  return 0;
}

std::string SystemErrorText(int code) {
  // Codes below the Windows Sockets range are raw errnos without a counterpart there.
  return code > 0 && code < 10000 ? std::strerror(code) : std::string();
}

}  // namespace net::sys
