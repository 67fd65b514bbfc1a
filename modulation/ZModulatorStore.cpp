// The modulator's settings document: flags, Depth and Analog drift, the rows under "R" + r and
// each slot's keys suffixed with its number. Sources are stored by name, so a document survives
// a change in the order of the plug-in's source list.

#include <algorithm>
#include <array>

#include "core/ZLockable.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "modulation/ZModulationSourceList.h"
#include "modulation/ZModulator.h"
#include "plugin/parameters/ZParameterStore.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

const std::array<const char*, 2> kDomainNames = {"Off", "Linear frequency"};
const std::array<const char*, 5> kOperationNames = {"Mul", "Add", "Sub", "Max", "Min"};
const ZString kDefaultSource("Env 1");

ZString Numbered(const char* word, int32_t number) {
  ZString key = ZString::FromCString(word);
  key.Append(ZString::FromInteger(number, 10, 0, u' '));
  return key;
}

char16_t FoldAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

bool EqualsAsciiNoCase(const ZString& text, const char* name) {
  const ZString other = ZString::FromCString(name);
  if (text.Length() != other.Length()) return false;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (FoldAscii(text[i]) != FoldAscii(other[i])) return false;
  }
  return true;
}

// The index of the name in the table, 0 for an empty text or a name not in it.
template <size_t N>
int32_t LookUp(const std::array<const char*, N>& table, const ZString& text) {
  for (size_t i = 0; i < N; ++i) {
    if (EqualsAsciiNoCase(text, table[i])) return static_cast<int32_t>(i);
  }
  return 0;
}

// A text attribute written only when its table index is not 0; loading looks the name up.
template <size_t N>
void StoreName(const ZStoreContext& context, const ZString& name,
               const std::array<const char*, N>& table, int32_t& index) {
  if (context.IsStoring()) {
    if (index > 0 && index < static_cast<int32_t>(N))
      detail::SetAttribute(context, name, ZVariant(ZString::FromCString(table[index])));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, name);
  index = stored != nullptr ? LookUp(table, stored->ToString()) : 0;
}

ZStoreContext SubContext(const ZStoreContext& context, ZXMLItem* item) {
  return ZStoreContext{static_cast<uint8_t>(context.flags & 0x03), item};
}

// A row or slot count; loading clamps what it read into 0..limit.
void StoreCount(const ZStoreContext& context, int32_t& count, int32_t limit) {
  detail::StoreInteger(context, ZString("Count"), count, 0);
  if (!context.IsStoring()) count = std::clamp(count, 0, limit);
}

}  // namespace

ZModulator::Slot::~Slot() = default;

void ZModulator::Store(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  detail::StoreFlag(context, ZString("Enabled"), Enabled, true);
  detail::StoreFlag(context, ZString("Circular"), Circular, false);
  StoreName(context, ZString("Domain"), kDomainNames, Domain);
  ZRealSetting::Store(depth_, context, ZString("Depth"), depth_.GetValue().GetDefault());
  ZRealSetting::Store(analogDrift_, context, ZString("Analog"),
                      analogDrift_.GetValue().GetDefault());
  StoreCount(context, Count, kRowCount);
  StoreRows(context);
  StoreTransformation(context);
}

void ZModulator::StoreTransformation(const ZStoreContext& context) {
  detail::StoreFlag(context, ZString("TransformationEnabled"), TransformationEnabled, false);
  const ZString name("Transformation");
  if (context.IsStoring()) {
    if (!TransformationEnabled) return;
    transformation_.Store(SubContext(context, context.item->GetOrAddSubItem(name)), true);
  } else if (TransformationEnabled) {
    // A missing element loads as an empty one, without adding it to the document.
    ZXMLItem empty(name);
    ZXMLItem* stored = context.item->FindSubItem(name);
    transformation_.Store(SubContext(context, stored != nullptr ? stored : &empty), true);
  } else {
    ZLockGuard guard(transformationLock_, true, true);
    transformation_.RemoveAllPoints();
    transformation_.BumpRevision();
  }
  if (transformation_.GetPointCount() == 0) {
    ZLockGuard guard(transformationLock_, true, true);
    transformation_.SetLine(0.0, 1.0);
  }
  if (!context.IsStoring()) ReserveTransformationCurve();
}

void ZModulator::StoreRows(const ZStoreContext& context) {
  const bool loading = !context.IsStoring();
  for (int32_t row = 0; row < kRowCount; ++row) {
    if (row < Count) {
      const ZStoreContext rowContext =
          SubContext(context, context.item->GetOrAddSubItem(Numbered("R", row)));
      StoreCount(rowContext, SlotCounts[row], kSlotCount);
      detail::StoreFlag(rowContext, ZString("UpAndDown"), UpAndDown[row], false);
      for (int32_t j = 0; j < SlotCounts[row]; ++j) StoreSlot(rowContext, GetSlot(row, j), j);
    } else if (loading) {
      SlotCounts[row] = 0;
    }
    // What the document leaves out returns to the reset state.
    if (loading) {
      for (int32_t j = SlotCounts[row]; j < kSlotCount; ++j) GetSlot(row, j).Reset();
    }
  }
}

void ZModulator::StoreSlot(const ZStoreContext& rowContext, Slot& slot, int32_t j) {
  const ZString sourceKey = Numbered("src", j);
  if (rowContext.IsStoring()) {
    ZString name = sources_ != nullptr ? sources_->GetSourceName(slot.SourceIndex)
                                       : slot.StoredSource;
    if (name.Length() == 0) name = kDefaultSource;
    detail::SetAttribute(rowContext, sourceKey, ZVariant(name));
  } else {
    const ZVariant* source = detail::FindAttribute(rowContext, sourceKey);
    slot.StoredSource = source != nullptr ? source->ToString() : kDefaultSource;
    slot.SourceIndex = FindStoredSource(slot.StoredSource);
  }
  StoreSlotTransformation(rowContext, slot, j);
  ZRealSetting::Store(slot.Amount, rowContext, Numbered("x", j),
                      slot.Amount.GetValue().GetDefault());
  StoreName(rowContext, Numbered("op", j), kOperationNames, slot.Operation);
  detail::StoreFlag(rowContext, Numbered("invert", j), slot.Invert, false);
}

void ZModulator::StoreSlotTransformation(const ZStoreContext& rowContext, Slot& slot, int32_t j) {
  const ZString name = Numbered("Transformation", j);
  if (rowContext.IsStoring()) {
    ZLockGuard guard(slot.Lock, true, false);
    if (slot.Transformation == nullptr) return;
    const ZStoreContext curve = SubContext(rowContext, rowContext.item->GetOrAddSubItem(name));
    detail::StoreFlag(curve, ZString("Enabled"), slot.TransformationEnabled, false);
    slot.Transformation->Store(curve, true);
    return;
  }
  ZXMLItem* stored = rowContext.item->FindSubItem(name);
  if (stored == nullptr) {
    slot.RemoveTransformation();
    return;
  }
  slot.CreateTransformation();
  ZLockGuard guard(slot.Lock, true, true);
  const ZStoreContext curve{0, stored};
  detail::StoreFlag(curve, ZString("Enabled"), slot.TransformationEnabled, false);
  slot.Transformation->Store(curve, true);
  slot.ReserveCurve();
}

int32_t ZModulator::FindStoredSource(const ZString& name) const {
  if (sources_ == nullptr) return 0;
  int32_t index = sources_->FindSource(name);
  // Older documents name MIDI sources "Note Velocity" and the like.
  if (index < 0 && name.Length() > 5 && EqualsAsciiNoCase(name.Mid(0, 5), "Note ")) {
    ZString shortName;
    shortName.Append(FoldAscii(name[5]));
    shortName.Append(name.Mid(6, name.Length() - 6));
    index = sources_->FindSource(shortName);
  }
  return index > 0 ? index : 0;
}
