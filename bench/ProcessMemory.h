#pragma once
// What this process holds: its heap in use (glibc's accounting), its resident size now and the
// highest it has been (/proc/self). Each reads 0 where the system does not tell.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace detail {

inline double HeapBytes() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
#else
  return 0.0;
#endif
}

inline double ResidentBytes() {
  FILE *file = fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0.0;
  long pages = 0;
  long resident = 0;
  const int read = fscanf(file, "%ld %ld", &pages, &resident);
  fclose(file);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))
                   : 0.0;
}

// The resident high-water mark ("VmHWM") of the process.
inline double PeakResidentBytes() {
  FILE *file = fopen("/proc/self/status", "r");
  if (file == nullptr) return 0.0;
  char line[256];
  double kilobytes = 0.0;
  while (fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0 && std::sscanf(line + 6, "%lf", &kilobytes) == 1)
      break;
  }
  fclose(file);
  return kilobytes * 1024.0;
}

}  // namespace detail
