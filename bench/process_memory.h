// The benchmark tools' view of their own process's memory, from /proc/self.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// A size field of /proc/self/status in KiB ("VmRSS" now, "VmHWM" the peak), -1 when missing.
inline long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) {
      return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
  }
  return -1;
}

// Makes the peak (VmHWM) start again from the present size, so that it measures what follows.
inline void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace bench
