// Socket failures as the user sees them: Windows Sockets codes and texts, so that messages read
// the same on every system (the POSIX socket layer translates its errors into these codes).
#pragma once

#include <string>

#include "net/errors.h"
#include "net/sys/socket_codes.h"

namespace net {

// The text shown after the code: the Windows Sockets wording for the codes it names, the system's
// own text for a code it does not, empty for a code without either.
std::string SocketErrorText(int code);

// The error for a failure with the Windows Sockets `code`.
ESocketError SocketErrorFromCode(int code);

}  // namespace net
