// The translation between a wait's entries and the system's poll records, written once for both
// systems: they name the flags alike but give the reading and writing ones other values (POSIX
// poll: POLLIN/POLLOUT; WSAPoll: POLLRDNORM/POLLWRNORM).
#pragma once

#include <cstddef>

#include "net/sys/system_socket.h"

namespace net::sys {

// The system's flags for a socket ready to read, ready to write, and failed or closed.
struct TPollFlags {
  short Read;
  short Write;
  short Failed;
};

// Fills `records` (the system's poll records, `count` of them) from `entries`.
template <typename TRecord, typename TNative>
void ToPollRecords(const TPollEntry* entries, TRecord* records, std::size_t count,
                   const TPollFlags& flags, TNative native) {
  for (std::size_t i = 0; i < count; ++i) {
    const short wanted = entries[i].Wanted;
    records[i] = {native(entries[i].Handle),
                  static_cast<short>(((wanted & Readable) ? flags.Read : 0) |
                                     ((wanted & Writable) ? flags.Write : 0)),
                  0};
  }
}

// Sets each entry's Ready from what the poll found in its record; a failed or closed socket is
// ready for everything it was waited for.
template <typename TRecord>
void FromPollRecords(const TRecord* records, TPollEntry* entries, std::size_t count,
                     const TPollFlags& flags) {
  for (std::size_t i = 0; i < count; ++i) {
    const short found = records[i].revents;
    const bool failed = (found & flags.Failed) != 0;
    entries[i].Ready =
        static_cast<short>(entries[i].Wanted & (((found & flags.Read) || failed ? Readable : 0) |
                                                ((found & flags.Write) || failed ? Writable : 0)));
  }
}

}  // namespace net::sys
