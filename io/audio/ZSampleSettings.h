#pragma once
// The process-wide sample settings: the folder in which sample files are looked for, the
// "SampleRoot" of the global GUI settings. It starts at its default when the library is
// loaded; the global GUI settings load and store it.

#include "core/ZString.h"

struct ZSampleSettings {
  // The parent of the program folder joined with "Samples".
  static ZString DefaultSampleRoot();
  // [main thread]
  static ZString& SampleRoot();
};
