#pragma once
// ZInternedNames: the host names of a plug-in's parameter list, each text stored once. The list
// is rebuilt on every load; the names it hands the host stay valid and equal texts share one
// copy, so recalling states over and over does not grow the store.
//
// Threads: whoever rebuilds the parameter list, under its lock.

#include <string>
#include <unordered_map>

#include "core/ZString.h"
#include "core/ZStringSet.h"

class ZInternedNames {
 public:
  // The stored 8-bit copy of the text (ZStringSet's conversion); the same pointer for equal texts.
  const char* Intern(const ZString& text);

 private:
  ZStringSet store_;
  std::unordered_map<std::string, const char*> index_;
};
