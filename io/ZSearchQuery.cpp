#include "io/ZSearchFilter.h"

#include "io/ZXMLItem.h"

void ZSearchFilter::AddGroup() { groups_.emplace_back(); }

void ZSearchFilter::AddSearch(const ZString& pattern, bool caseSensitive) {
  if (groups_.empty()) AddGroup();
  groups_.back().push_back(std::make_unique<ZStringSearcher>(pattern, caseSensitive));
}

bool ZSearchFilter::Matches(const ZString& text) const {
  if (groups_.empty()) return true;
  for (const auto& group : groups_) {
    bool all = true;
    for (const auto& searcher : group)
      if (searcher->Find(text, 0) < 0) {
        all = false;
        break;
      }
    if (all) return true;
  }
  return false;
}

namespace {

int32_t CountBelow(const ZXMLItem& item, const ZString& name, const ZXMLKey& a, const ZXMLKey& b,
                   const ZSearchFilter& filter) {
  int32_t count = 0;
  const ZString empty;
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (detail::CompareNamesFolded(sub->GetName().Ref(), name.Ref()) == 0) {
      ZString text = sub->GetAttributeText(a, empty);
      text.Append(u' ');
      text.Append(sub->GetAttributeText(b, empty));
      if (filter.Matches(text)) ++count;
    }
    count += CountBelow(*sub, name, a, b, filter);
  }
  return count;
}

}  // namespace

int32_t ZXMLItem::CountMatchingSubItems(const ZString& name, const ZString& attributeA, const ZString& attributeB,
                                        const ZSearchFilter& filter) const {
  return CountBelow(*this, name, ZXMLKey(attributeA), ZXMLKey(attributeB), filter);
}
