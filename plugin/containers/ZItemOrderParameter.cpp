#include "plugin/containers/ZItemOrderParameter.h"

#include <utility>

#include "core/ZStringArray.h"
#include "plugin/containers/ZItemOrder.h"

namespace {

constexpr int32_t kNoItem = -1;

// The item that part names among those not yet placed: equal to its name, or the start of one
// name alone; with several, the first of them when unfinished is true. kNoItem else, and for a
// name already placed.
int32_t FindItem(const std::vector<ZString>& names, const bool* placed, const ZString& part,
                 bool unfinished) {
  int32_t found = kNoItem;
  int32_t starts = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(names.size()); ++i) {
    const ZString& name = names[static_cast<size_t>(i)];
    if (part.Length() > name.Length() || name.CompareNoCase(0, part, 0, part.Length()) != 0)
      continue;
    if (part.Length() == name.Length()) return placed[i] ? kNoItem : i;
    if (placed[i]) continue;
    if (starts++ == 0) found = i;
  }
  return starts == 1 || unfinished ? found : kNoItem;
}

}  // namespace

ZItemOrderParameter::ZItemOrderParameter(const ZValueRef<int32_t>& ref)
    : ZIntParameter(ref, 0, ZItemOrder::kLastIndex) {}

void ZItemOrderParameter::SetItemNames(std::vector<ZString> names) {
  if (names.size() > static_cast<size_t>(ZItemOrder::kCapacity))
    names.resize(static_cast<size_t>(ZItemOrder::kCapacity));
  const std::lock_guard<std::mutex> guard(lock_);
  names_ = std::move(names);
}

std::vector<ZString> ZItemOrderParameter::Names() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return names_;
}

ZString ZItemOrderParameter::NormalizedToText(double n) const {
  const std::vector<ZString> names = Names();
  if (names.empty()) return ZIntParameter::NormalizedToText(n);
  const auto count = static_cast<int32_t>(names.size());
  const int32_t index = ZItemOrder::ValueToIndex(n);
  // The list reads a number beyond its count's orders modulo their count; shown as itself, each
  // text still names one value.
  int64_t orders = 1;
  for (int32_t k = 2; k <= count; ++k) orders *= k;
  if (index >= orders) return ZIntParameter::NormalizedToText(n);
  int32_t order[ZItemOrder::kCapacity];
  ZItemOrder::DecodeIndex(index, count, order);
  ZString text;
  for (int32_t p = 0; p < count; ++p) {
    if (p > 0) text.Append(ZString(kSeparator));
    text.Append(names[static_cast<size_t>(order[p])]);
  }
  return text;
}

bool ZItemOrderParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  const std::vector<ZString> names = Names();
  ZString whole = text;
  whole.TrimLeft();
  whole.TrimRight();
  bool placed[ZItemOrder::kCapacity] = {};
  const bool listsNames =
      whole.FindNoCase(ZString(">"), 0) >= 0 || FindItem(names, placed, whole, false) != kNoItem;
  if (names.empty() || !listsNames) return ZIntParameter::ReadNormalizedText(text, normalized);
  const auto count = static_cast<int32_t>(names.size());
  ZStringArray parts;
  text.Split(u'>', parts, ZString());
  int32_t order[ZItemOrder::kCapacity];
  int32_t listed = 0;
  for (int32_t k = 0; k < parts.Count(); ++k) {
    ZString part = parts[k];
    part.TrimLeft();
    part.TrimRight();
    // A host that cut the text may leave its last name unfinished, or nothing after a '>'.
    const bool last = k > 0 && k == parts.Count() - 1;
    if (part.IsEmpty() && last) break;
    const int32_t item = part.IsEmpty() ? kNoItem : FindItem(names, placed, part, last);
    if (item == kNoItem || listed == count) return false;
    placed[item] = true;
    order[listed++] = item;
  }
  for (int32_t item = 0; item < count; ++item)
    if (!placed[item]) order[listed++] = item;
  normalized = ZItemOrder::IndexToValue(ZItemOrder::EncodeIndex(order, count));
  return true;
}
