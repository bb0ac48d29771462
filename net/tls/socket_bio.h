// An OpenSSL BIO that sends and receives through a TSocket's own calls, so that TLS sits on the
// connection below it without reaching for the system handle (and never raises SIGPIPE).
#pragma once

#include <openssl/types.h>

namespace net {

class TSocket;

// A BIO over `socket`, which it does not own and which must outlive it. A transfer that would
// block is reported for retry, as on a non-blocking socket BIO. Null when OpenSSL has no memory
// left.
BIO* NewSocketBio(TSocket& socket);

// The Windows Sockets code of the BIO's last failed transfer; 0 when none failed or the last read
// found the peer's end of the stream.
int SocketBioError(BIO* bio);

}  // namespace net
