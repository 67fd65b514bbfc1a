#include "views/shapes/ZStepSequenceStore.h"

#include <algorithm>
#include <limits>

#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalShapes.h"
#include "values/ZValueStore.h"

namespace {

using ZStepSequenceArrays::kValueCount;

ZString KeyOf(const ZString& prefix, int32_t index) {
  ZString key(prefix);
  key.Append(ZString::FromInteger(index, 10, 0, u' '));
  return key;
}

// The stored element of a key: the "value" of a sub-item of that name (the older form), else
// the attribute; null when neither is there, or when the sub-item has no "value" (reported).
const ZVariant* FindElement(const ZStoreContext& context, const ZString& key, ZString& messages) {
  if (ZXMLItem* sub = context.item->FindSubItem(key)) {
    const ZXMLKey value("value");
    if (sub->HasAttribute(value)) return &sub->GetAttribute();
    messages.Append(ZStringFormatter(ZString("Could not find required attribute ({0}).")).AppendString(key).GetOutput());
    messages.Append(u'\n');
    return nullptr;
  }
  return detail::FindAttribute(context, key);
}

int32_t IntegerOf(const ZVariant& stored) {
  if (stored.GetType() == ZVariant::kText) return ZStepSequenceArrays::ReadIntegerText(stored.ToString());
  const double number = stored.GetDouble();
  if (!(number == number)) return 0;
  return static_cast<int32_t>(std::clamp(number, -2147483648.0, 2147483647.0));
}

}  // namespace

namespace ZStepSequenceArrays {

int32_t ReadIntegerText(const ZString& text) noexcept {
  const detail::ZTextRef units = text.Ref();
  int32_t i = 0;
  const bool negative = units.len > 0 && units[0] == u'-';
  if (negative) ++i;
  int64_t magnitude = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < units.len && units[i] >= u'0' && units[i] <= u'9'; ++i)
    magnitude = std::min(magnitude * 10 + (units[i] - u'0'), kLimit);
  const int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<int32_t>(value);
}

void StoreDoubleArray(const ZStoreContext& context, double* values, const ZString& prefix,
                      int32_t offset, ZString& messages) {
  for (int32_t i = 0; i < kValueCount; ++i) {
    const ZString key = KeyOf(prefix, i + offset);
    if (context.IsStoring()) {
      detail::SetAttribute(context, key, ZVariant(values[i]));
    } else {
      const ZVariant* stored = FindElement(context, key, messages);
      values[i] = stored != nullptr ? stored->GetDouble() : 0.0;
    }
  }
}

void StoreIntArray(const ZStoreContext& context, int32_t* values, int32_t count,
                   const ZString& prefix, int32_t offset, int32_t fallback, ZString& messages) {
  for (int32_t i = 0; i < count; ++i) {
    const ZString key = KeyOf(prefix, i + offset);
    if (context.IsStoring()) {
      if (values[i] != fallback) detail::SetAttribute(context, key, ZVariant(values[i]));
    } else {
      const ZVariant* stored = FindElement(context, key, messages);
      values[i] = stored != nullptr ? IntegerOf(*stored) : fallback;
    }
  }
}

}  // namespace ZStepSequenceArrays

ZStepSequenceData ZStepSequenceData::OfGenerator(ZSignalGenerator& generator) {
  ZSignalGeneratorSettings& s = generator.Settings;
  return {&s.StepItemCount, s.Shape.Steps.data(), &s.StepQuantization, &generator};
}

void ZStepSequenceData::Store(ZXMLItem& item) const {
  const ZStoreContext context{ZStoreContext::kStoring, &item};
  ZString unused;
  detail::SetAttribute(context, ZString("Count"), ZVariant(*count));
  if (*quantization != 1) detail::SetAttribute(context, ZString("Quantization"), ZVariant(*quantization));
  ZStepSequenceArrays::StoreDoubleArray(context, values, ZString("Item"), 0, unused);
  if (generator != nullptr) {
    const int32_t n = std::clamp(*count, kMinSteps, kMaxSteps);
    ZStepSequenceArrays::StoreIntArray(context, generator->Settings.Types.data(), n,
                                       ZString("Types"), 0, 0, unused);
  }
}

void ZStepSequenceData::Load(ZXMLItem& item, ZString& messages) const {
  const ZStoreContext context{0, &item};
  int32_t n = *count;
  if (const ZVariant* stored = detail::FindAttribute(context, ZString("Count"))) n = IntegerOf(*stored);
  n = std::clamp(n, kMinSteps, kMaxSteps);
  const ZVariant* q = detail::FindAttribute(context, ZString("Quantization"));
  // The editor's quantization value ranges over 1..100; its scale builds one tick per level.
  const int32_t levels = q != nullptr ? std::clamp(IntegerOf(*q), 1, 100) : 1;
  std::array<double, kMaxSteps> loaded{};
  ZStepSequenceArrays::StoreDoubleArray(context, loaded.data(), ZString("Item"), 0, messages);
  std::array<int32_t, kMaxSteps> types{};
  if (generator != nullptr) {
    types = generator->Settings.Types;
    ZStepSequenceArrays::StoreIntArray(context, types.data(), n, ZString("Types"), 0, 0, messages);
    for (int32_t& t : types) t = std::clamp(t, 0, ZSignalShapes::kStepShapeCount - 1);
  }
  const auto commit = [&] {
    *count = n;
    *quantization = levels;
    std::copy(loaded.begin(), loaded.end(), values);
    if (generator != nullptr) generator->Settings.Types = types;
  };
  if (generator == nullptr) {
    commit();
    return;
  }
  const ZWaitOrTryLockGuard lock = generator->LockSettings();
  commit();
  generator->MarkChanged(false);
}
