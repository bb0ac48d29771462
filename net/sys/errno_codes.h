// POSIX error numbers in Windows Sockets numbering, as the POSIX socket layer reports them.
#pragma once

namespace net::sys {

// The Windows Sockets code for a POSIX errno, or the errno itself when there is none.
int WinsockCodeOf(int posixErrno);

}  // namespace net::sys
