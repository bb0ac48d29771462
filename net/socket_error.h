// Socket failures as the user sees them: Windows Sockets codes and texts, so that messages read
// the same on every system (the POSIX socket layer translates its errors into these codes).
#pragma once

#include <string>

#include "net/errors.h"

namespace net {

// The codes that the client acts on or reports itself.
inline constexpr int WsaInterrupted = 10004;
inline constexpr int WsaWouldBlock = 10035;
inline constexpr int WsaConnectionAborted = 10053;
inline constexpr int WsaConnectionReset = 10054;
inline constexpr int WsaNotConnected = 10057;
inline constexpr int WsaShutDown = 10058;
inline constexpr int WsaConnectionTimedOut = 10060;
inline constexpr int WsaHostNotFound = 11001;

// The text shown after the code: the Windows Sockets wording for the codes it names, the system's
// own text for a code it does not, empty for a code without either.
std::string SocketErrorText(int code);

// The error for a failure with the Windows Sockets `code`.
ESocketError SocketErrorFromCode(int code);

}  // namespace net
