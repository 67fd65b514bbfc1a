#pragma once
// A search over preset names, parsed from the filter text: alternatives separated by "|", each a
// set of terms separated by "&". A text matches when every term of some alternative is found in
// it (without regard to case, accents folded); a query without alternatives, or with an
// alternative without terms, matches every text.

#include <memory>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringSearcher.h"

class ZSearchQuery {
 public:
  // Replaces the query by the alternatives of text; empty pieces are kept as terms that match
  // everywhere, alternatives that yield no term are dropped.
  void Parse(const ZString& text);
  // Removes every alternative and frees their searchers.
  void Clear();

  bool Matches(const ZString& text) const;
  int32_t GetAlternativeCount() const { return static_cast<int32_t>(alternatives_.size()); }
  int32_t GetTermCount(int32_t alternative) const {
    return static_cast<int32_t>(alternatives_[static_cast<size_t>(alternative)].size());
  }

 private:
  std::vector<std::vector<std::unique_ptr<ZStringSearcher>>> alternatives_;
};
