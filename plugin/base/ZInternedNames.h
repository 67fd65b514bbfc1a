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
  // A text of units below 256 is its own 8-bit copy, so the copy is the key: the table keeps
  // only the copy's address. Wider texts fold, and two of them may share a copy: they are keyed
  // by their UTF-8 form, so that unequal texts never share a pointer.
  struct Slot {
    const char* stored = nullptr;
    int32_t length = 0;
    uint32_t hash = 0;
  };
  const char* FindNarrow(const detail::ZTextRef& units, uint32_t hash) const;
  void InsertNarrow(const Slot& slot);

  ZStringSet store_;
  std::vector<Slot> narrow_;  // open addressing, a power of two in size; stored null when free
  int32_t narrowCount_ = 0;
  std::unordered_map<std::string, const char*> wide_;
};
