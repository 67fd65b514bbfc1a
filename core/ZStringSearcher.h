#pragma once

// A quick (Sunday) search for one pattern over many texts: the pattern is accent-folded (and,
// for a search without regard to case, ASCII lower-cased) once, and a mismatch skips up to its
// length plus one positions, so searching parameter names or list entries costs no allocation
// per text. The pattern keeps its folded 16-bit units, so letters above U+00FF match only
// themselves. A prepared searcher is only read by Find and may be shared by threads that only
// search.

#include <cstdint>
#include <string>

#include "core/ZString.h"

class ZStringSearcher {
 public:
  // Accent-folds the pattern and, unless caseSensitive, lower-cases its ASCII letters.
  ZStringSearcher(const ZString& pattern, bool caseSensitive);

  // The first index at or after start where the pattern occurs in text; -1 when none. An empty
  // pattern is found at start. UTF-16 text goes to the wide loops below; 8-bit text is compared
  // as it stands (ASCII lower-cased without regard to case), so an 8-bit é does not match a
  // pattern written with e.
  int32_t Find(const ZString& text, int32_t start) const;
  // The loops over 16-bit text, which accent-fold each unit as they read it: with regard to
  // case, and with ASCII letters lower-cased.
  int32_t FindInWideText(const char16_t* text, int32_t length, int32_t start) const;
  int32_t FindInWideTextNoCase(const char16_t* text, int32_t length, int32_t start) const;

  int32_t GetLength() const { return static_cast<int32_t>(pattern_.size()); }

 private:
  template <class Unit, class Prepare>
  int32_t Search(const Unit* text, int32_t length, int32_t start, Prepare prepare) const;

  bool caseSensitive_;
  std::u16string pattern_;
  // n + 1 for a low byte no pattern unit has, else n - i for the last position i of a unit
  // with that low byte.
  int32_t shift_[256];
};
