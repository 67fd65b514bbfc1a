// Whole-tree operations on documents: equality, ordering of a sub-item list and the random merge
// of the preset randomizer.

#include "core/ZMergeSort.h"
#include "core/ZSharedRandom.h"
#include "io/ZXMLItem.h"

int32_t ZXMLItem::Compare(ZXMLItem& other) noexcept {
  if (attributes_.Count() != other.attributes_.Count() || count_ != other.count_) return 1;
  if (const int32_t d = detail::CompareNamesFolded(name_.Ref(), other.name_.Ref())) return d;
  if (const int32_t d = value_.Compare(other.value_)) return d;
  for (const ZXMLAttributeNode* node = attributes_.First(); node != nullptr; node = node->next) {
    if (!other.HasAttribute(node->key)) return 1;
    if (const int32_t d = node->value.Compare(other.cachedAttribute_->value)) return d;
  }
  for (ZXMLItem *a = first_, *b = other.first_; a != nullptr; a = a->next_, b = b->next_)
    if (const int32_t d = a->Compare(*b)) return d;
  return 0;
}

void ZXMLItem::SortSubItemsByAttribute(const ZString& attributeName) {
  if (count_ < 2) return;
  const ZXMLKey key(attributeName);
  const ZString empty;
  ZBubbleSortList<&ZXMLItem::previous_, &ZXMLItem::next_>(first_, last_, [&key, &empty](const ZXMLItem& a, const ZXMLItem& b) {
    return detail::CompareNamesFolded(a.GetAttributeText(key, empty).Ref(), b.GetAttributeText(key, empty).Ref()) > 0;
  });
}

void ZXMLItem::SortSubItemsByName() {
  if (count_ < 2) return;
  ZBubbleSortList<&ZXMLItem::previous_, &ZXMLItem::next_>(first_, last_, [](const ZXMLItem& a, const ZXMLItem& b) {
    return ZString::CompareNoCase(a.name_.Ref(), b.name_.Ref()) > 0;
  });
}

void ZXMLItem::RandomMerge(ZXMLItem& source, bool recursive) {
  if (ZSharedRandom::DrawBit()) value_ = source.value_;
  for (ZXMLItem* r = first_; r != nullptr;) {
    ZXMLItem* next = r->next_;
    const bool twinFollows = next != nullptr && detail::CompareNamesFolded(next->name_.Ref(), r->name_.Ref()) == 0;
    ZXMLItem* s = source.FindSubItem(r->GetName());
    if (s != nullptr) {
      switch (ZSharedRandom::DrawThreeBits()) {
        case 0:
          break;
        case 1:
          r->Clear();
          r->name_ = s->name_;
          r->value_ = s->value_;
          r->attributes_.Assign(s->attributes_);
          r->CopySubItems(*s, this);
          break;
        case 2:
          if (twinFollows) {
            if (ZSharedRandom::DrawBit()) {
              RemoveSubItem(r, false);
            } else {
              AppendCopy(*s, true);
              next = r->next_;
            }
            break;
          }
          [[fallthrough]];
        default:
          if (recursive) r->RandomMerge(*s, true);
          break;
      }
      source.RemoveSubItem(s, false);
    }
    r = next;
  }
  for (const ZXMLItem* s = source.first_; s != nullptr; s = s->next_)
    if (ZSharedRandom::DrawBit()) AppendCopy(*s, false);
  for (const ZXMLAttributeNode* node = source.attributes_.First(); node != nullptr; node = node->next)
    if (ZSharedRandom::DrawThird()) SetAttribute(node->key, node->value);
}
