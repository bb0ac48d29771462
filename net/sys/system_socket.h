// The system's sockets behind one small interface: Winsock 2 on Windows
// (system_socket_windows.cpp), POSIX elsewhere (system_socket_posix.cpp), and the address calls
// that both systems share (system_address.cpp). This folder is the only place where the systems
// differ, and it includes nothing of the layers above it. Everything above it is the same on both.
// Every socket made here is non-blocking for its whole life and is not inherited by child
// processes; a closed peer never raises SIGPIPE; and every failure is a Windows Sockets code (POSIX
// errors are translated), so that messages read the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/sys/socket_address.h"
#include "net/sys/socket_codes.h"

namespace net::sys {

using THandle = std::intptr_t;
inline constexpr THandle NoHandle = -1;

// What a socket is waited for, and what a wait found.
inline constexpr short Readable = 1;
inline constexpr short Writable = 2;
// Wanted with Writable while the socket's connection is under way: the wait also ends when the
// connection fails, which not every system's poll reports (connect_wait.h).
inline constexpr short Connecting = 4;

struct TPollEntry {
  THandle Handle = NoHandle;
  short Wanted = 0;
  // The wanted events that the socket is ready for; a failed or closed socket is ready for all of
  // them, so that the next call finds out what happened.
  short Ready = 0;
  // For a Connecting entry: the connection's failure when the wait had to read it to see it
  // (reading takes it from the socket, so ConnectResult would no longer tell); 0 otherwise.
  int ConnectFailure = 0;
};

// Each call returns 0 or the failure's code, unless it says otherwise.

// Makes the system's sockets ready for use, once per process; every call below does it first
// where the system needs it.
int Startup();
THandle OpenStream(TAddressFamily family, int& error);
void Close(THandle handle);
// For a socket the process was handed open: makes it non-blocking and not inherited.
int MakeNonBlocking(THandle handle);
// 0 when connected at once, WsaWouldBlock while the connection is under way.
int StartConnect(THandle handle, const TAddress& address);
// Once a connecting socket is ready to write: 0 when it connected, otherwise why not.
int ConnectResult(THandle handle);
int Bind(THandle handle, const TAddress& address, bool reuseAddress);
int Listen(THandle handle, int backlog);
// A connection waiting on `listener`, or NoHandle with `error` set (WsaWouldBlock: none waits).
THandle Accept(THandle listener, int& error);
// Bytes moved, or -1 with `error` set. Receive gives 0 once the peer has ended the stream.
long Send(THandle handle, const char* data, std::size_t size, int& error);
long Receive(THandle handle, char* buffer, std::size_t size, bool peek, int& error);
// Waits until one of `entries` is ready, at most `timeoutMs` (negative: without limit), a
// Connecting one also once its connection failed. The number of entries ready, 0 when the time
// ran out, or -1 with `error` set.
int Poll(TPollEntry* entries, std::size_t count, int timeoutMs, int& error);
int ShutdownSend(THandle handle);
int ShutdownBoth(THandle handle);
// Makes closing the socket reset the connection instead of ending it.
int SetAbortiveClose(THandle handle);
// Sends each write at once instead of waiting to join it with the next.
int SetNoDelay(THandle handle);
int LocalAddress(THandle handle, TAddress& address);

// Every stream address of `host` (a name or a numeric address) on `port`, in the resolver's
// order; empty when the resolver finds none, whatever its reason.
std::vector<TAddress> Resolve(const std::string& host, std::uint16_t port);
// The numeric IPv4 or IPv6 address `text` (no brackets, no name lookup) on `port`; false when
// `text` is no such address.
bool NumericAddress(std::string_view text, std::uint16_t port, TAddress& address);

// The system's own text for a code that the Windows Sockets table does not name (a POSIX error
// without a Windows Sockets counterpart); empty when it has none.
std::string SystemErrorText(int code);

}  // namespace net::sys
