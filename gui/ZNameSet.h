#pragma once

// ZNameSet: a sorted set of names compared without regard to letter case; the help export keeps
// the names of the sections it wrote in one.

#include <vector>

#include "core/ZString.h"

class ZNameSet {
 public:
  // True when the name was there already (nothing changes); false after inserting it in order.
  bool Insert(const ZString& name);
  bool Contains(const ZString& name) const;
  int32_t Count() const noexcept { return static_cast<int32_t>(names_.size()); }
  const std::vector<ZString>& Names() const noexcept { return names_; }

 private:
  std::vector<ZString> names_;
};
