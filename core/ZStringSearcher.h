#pragma once

// A quick (Sunday) search for one pattern over many texts: the pattern is folded and reduced to
// bytes once, and a mismatch skips up to its length plus one positions, so searching parameter
// names or list entries costs no allocation per text. A prepared searcher is only read by Find
// and may be shared by threads that only search.

#include <cstdint>

#include "core/ZByteBuffer.h"
#include "core/ZString.h"

class ZStringSearcher {
 public:
  // Accent-folds the pattern and, unless caseSensitive, case-folds it.
  ZStringSearcher(const ZString& pattern, bool caseSensitive);

  // The first index at or after start where the pattern occurs in text; -1 when none. An empty
  // pattern is found at start. UTF-16 text is accent-folded as it is read; 8-bit text is not,
  // so an 8-bit é does not match a pattern written with e.
  int32_t Find(const ZString& text, int32_t start) const;

 private:
  bool caseSensitive_;
  ZByteBuffer pattern_;
  int32_t shift_[256];
};
