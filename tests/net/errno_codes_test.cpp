// POSIX socket errors in Windows Sockets numbering, so that messages read as on Windows.
#include "net/sys/errno_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "net/socket_error.h"

namespace {

TEST(ErrnoCodes, TranslateToTheWindowsSocketsCodeOrKeepTheErrno) {
  struct TCase {
    int Errno;
    int Code;
  };
  const TCase cases[] = {
      {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},    {ECONNRESET, 10054},   {EPIPE, 10054},
      {ENETUNREACH, 10051},  {EHOSTUNREACH, 10065}, {ECONNABORTED, 10053}, {EAGAIN, 10035},
      {EINPROGRESS, 10035},  {ENOENT, ENOENT},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(net::sys::WinsockCodeOf(c.Errno), c.Code) << c.Errno;
  }
  // An errno without a Windows Sockets counterpart keeps the system's own text.
  EXPECT_STREQ(net::SocketErrorFromCode(ENOENT).what(),
               "Socket Error # 2\r\nNo such file or directory");
}

}  // namespace
