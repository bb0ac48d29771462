#include <windows.h>

#include "demo/stop_request.h"

namespace demo {

namespace {

// The console's control handler runs on a thread of its own; it sets the event that Wait()
// returns on.
HANDLE StopEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI OnConsoleControl(DWORD control) {
  SetEvent(StopEvent());
  if (control == CTRL_CLOSE_EVENT || control == CTRL_LOGOFF_EVENT ||
      control == CTRL_SHUTDOWN_EVENT) {
    // Windows ends the process as soon as the handler returns from these (or once its own time
    // for them is up), which would cut the orderly stop short: the handler waits instead, and
    // the process ends when the program returns from main() after the stop.
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

TStopRequest::TStopRequest() {
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void TStopRequest::Wait() {
  WaitForSingleObject(StopEvent(), INFINITE);
}

void TStopRequest::Raise() {
  SetEvent(StopEvent());
}

}  // namespace demo
