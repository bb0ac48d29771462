// Socket failures as the user sees them: POSIX error numbers turned into Windows Sockets codes
// and texts, so that messages read the same on every system.
#pragma once

#include "net/errors.h"

namespace net {

inline constexpr int WsaHostNotFound = 11001;
inline constexpr int WsaConnectionTimedOut = 10060;
inline constexpr int WsaConnectionReset = 10054;

// The Windows Sockets code for a POSIX errno, or the errno itself when there is none.
int WinsockCode(int posixErrno);

// The text shown after the code: the Windows Sockets wording for the codes it names, the system's
// text for a raw errno, empty for a code without either.
std::string SocketErrorText(int code);

// The error for a failed socket call that set `posixErrno`.
ESocketError SocketErrorFromErrno(int posixErrno);

// The error for a code already in Windows Sockets numbering (name resolution, time-outs).
ESocketError SocketErrorFromCode(int code);

}  // namespace net
