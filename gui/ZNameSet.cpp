#include "gui/ZNameSet.h"

#include <algorithm>

namespace {

bool Less(const ZString& a, const ZString& b) {
  return ZString::CompareNoCase(a.Ref(), b.Ref()) < 0;
}

}  // namespace

bool ZNameSet::Insert(const ZString& name) {
  const auto at = std::lower_bound(names_.begin(), names_.end(), name, Less);
  if (at != names_.end() && !Less(name, *at)) return true;
  names_.insert(at, name);
  return false;
}

bool ZNameSet::Contains(const ZString& name) const {
  return std::binary_search(names_.begin(), names_.end(), name, Less);
}
