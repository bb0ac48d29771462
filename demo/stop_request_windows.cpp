#include <windows.h>

#include "demo/stop_request.h"

namespace demo {

namespace {

// The console's control handler runs on a thread of its own; it only sets the event.
HANDLE StopEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI OnConsoleControl(DWORD) {
  SetEvent(StopEvent());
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
