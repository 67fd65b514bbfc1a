#pragma once
// ZInternedNames: the host names of a plug-in's parameter list, each text stored once. The list
// is rebuilt on every load; the names it hands the host stay valid and equal texts share one
// copy, so recalling states over and over does not grow the store.
//
// Threads: whoever rebuilds the parameter list, under its lock.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringSet.h"

class ZInternedNames {
 public:
  // The stored 8-bit copy of the text (ZStringSet's conversion); the same pointer for equal texts.
  const char* Intern(const ZString& text);

 private:
  // A text of units below 256 and without a zero unit is its own 8-bit copy, so the copy is the
  // key: the table keeps only the copy's address, and one byte of its hash to skip most
  // comparisons. Other texts fold or would end early, and two of them may share a copy: they
  // are keyed by their UTF-8 form, so that unequal texts never share a pointer.
  const char* FindNarrow(const detail::ZTextRef& units, uint32_t hash) const;
  void InsertNarrow(const char* stored, uint32_t hash);

  ZStringSet store_;
  // Open addressing, a power of two in size; null when free.
  std::vector<const char*> narrow_;
  std::vector<uint8_t> narrowTags_;
  int32_t narrowCount_ = 0;
  std::unordered_map<std::string, const char*> wide_;
};
