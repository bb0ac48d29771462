// An OpenSSL BIO over a connected socket that never raises SIGPIPE. OpenSSL's own socket BIO
// writes with write(), which ends the whole process when the peer has already gone.
#pragma once

#include <openssl/types.h>

namespace net {

// A BIO that reads and writes `fd` without owning it: freeing the BIO leaves the socket open. A
// read or write that would block is reported for retry, as on a non-blocking socket BIO. Null
// when OpenSSL has no memory left.
BIO* NewSocketBio(int fd);

// The errno of the BIO's last failed read or write; 0 when none failed or the last read found
// the peer's end of the stream.
int SocketBioErrno(BIO* bio);

}  // namespace net
