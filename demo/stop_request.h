// Waiting for the request to stop a server program: SIGINT or SIGTERM on POSIX, Ctrl+C, Ctrl+Break
// or the console closing on Windows, or the program's own Raise(). When the console closes, or the
// user logs off or shuts down, Windows ends the process as soon as it has said so; the process is
// held instead until the program returns from main() after its orderly stop.
#pragma once

namespace demo {

class TStopRequest {
 public:
  // Make it before any thread starts: on POSIX the stop signals are blocked here, so that every
  // thread inherits the mask and only Wait() receives them.
  TStopRequest();
  TStopRequest(const TStopRequest&) = delete;
  TStopRequest& operator=(const TStopRequest&) = delete;

  // Returns once a stop has been asked for.
  void Wait();
  // Asks for the stop from inside the program, from any thread.
  void Raise();
};

}  // namespace demo
