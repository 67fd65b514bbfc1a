#pragma once
// ZInternedNames: the host names of a plug-in's parameter list, each text stored once. The list
// is rebuilt on every load; the names it hands the host stay valid and equal texts share one
// copy, so recalling states over and over does not grow the store.
//
// Every plug-in of a rack builds the same names in every instance, so the copies live in one
// table of the process that the live sets share: it goes with the last of them.
//
// Threads: any but the audio thread (parameter lists are built off it); interning takes the
// table's lock, and a stored name is read without one.

#include <memory>

#include "core/ZString.h"

class ZInternedNames {
 public:
  ZInternedNames() : table_(SharedTable()) {}
  ZInternedNames(const ZInternedNames&) = delete;
  ZInternedNames& operator=(const ZInternedNames&) = delete;
  ~ZInternedNames();

  // The stored 8-bit copy of the text (ZStringSet's conversion); the same pointer for equal texts.
  const char* Intern(const ZString& text);
  // Intern(JoinWithDash(prefix, name)) for a stored name (its bytes as units), joined in 8 bits
  // when prefix allows it: a list rebuild names thousands of entries after their children's.
  const char* InternJoined(const ZString& prefix, const char* name);

 private:
  class Table;
  // The process's table, made when no set holds one.
  static std::shared_ptr<Table> SharedTable();

  std::shared_ptr<Table> table_;
};
