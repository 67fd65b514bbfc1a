#include "io/ZSearchQuery.h"

#include "core/ZStringArray.h"
#include "io/ZXMLItem.h"

void ZSearchQuery::Clear() { alternatives_.clear(); }

void ZSearchQuery::Parse(const ZString& text) {
  Clear();
  ZStringArray alternatives;
  text.Split(u'|', alternatives, ZString());
  for (int32_t a = 0; a < alternatives.Count(); ++a) {
    ZStringArray terms;
    alternatives[a].Split(u'&', terms, ZString());
    if (terms.Count() == 0) continue;
    auto& searchers = alternatives_.emplace_back();
    for (int32_t t = 0; t < terms.Count(); ++t)
      searchers.push_back(std::make_unique<ZStringSearcher>(terms[t], false));
  }
}

bool ZSearchQuery::Matches(const ZString& text) const {
  if (alternatives_.empty()) return true;
  for (const auto& alternative : alternatives_) {
    bool all = true;
    for (const auto& searcher : alternative)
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
                   const ZSearchQuery& query) {
  int32_t count = 0;
  const ZString empty;
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (detail::CompareNamesFolded(sub->GetName().Ref(), name.Ref()) == 0) {
      ZString text = sub->GetAttributeText(a, empty);
      text.Append(u' ');
      text.Append(sub->GetAttributeText(b, empty));
      if (query.Matches(text)) ++count;
    }
    count += CountBelow(*sub, name, a, b, query);
  }
  return count;
}

}  // namespace

int32_t ZXMLItem::CountMatchingSubItems(const ZString& name, const ZString& attributeA, const ZString& attributeB,
                                        const ZSearchQuery& query) const {
  return CountBelow(*this, name, ZXMLKey(attributeA), ZXMLKey(attributeB), query);
}
