#pragma once
// A search over preset names: groups of prepared substring searches. A text passes when every
// search of at least one group finds its pattern in it; a filter without groups passes every text.

#include <memory>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringSearcher.h"

class ZSearchFilter {
 public:
  // Starts a new, empty group; AddSearch adds to the last group.
  void AddGroup();
  void AddSearch(const ZString& pattern, bool caseSensitive);

  bool Matches(const ZString& text) const;

 private:
  std::vector<std::vector<std::unique_ptr<ZStringSearcher>>> groups_;
};
