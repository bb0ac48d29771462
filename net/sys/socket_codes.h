// The Windows Sockets codes that the socket layers act on or report themselves. Every failure of
// the system's sockets is one of these numbers, on every system (the POSIX layer translates its
// errors), so that messages read the same everywhere.
#pragma once

namespace net {

inline constexpr int WsaInterrupted = 10004;
inline constexpr int WsaWouldBlock = 10035;
inline constexpr int WsaConnectionAborted = 10053;
inline constexpr int WsaConnectionReset = 10054;
inline constexpr int WsaNotConnected = 10057;
inline constexpr int WsaShutDown = 10058;
inline constexpr int WsaConnectionTimedOut = 10060;
inline constexpr int WsaConnectionRefused = 10061;
inline constexpr int WsaHostNotFound = 11001;

}  // namespace net
