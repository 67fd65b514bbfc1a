// The arpeggiator's settings element ("Arp"): the parameters as attributes, each written only
// when it differs from its default, then the matrices of bank 1 and one "Bank<b>" sub-element
// for every other bank that exists.

#include <algorithm>

#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZArp.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

// The Rate default of documents, which differs from the parameter's own ("1/8x").
constexpr int32_t kArpStoredRate = 4;

// An integer setting that the processing indexes with: a stored value outside the range loads
// clamped into it.
void ArpStoreCount(ZIntParameter& parameter, const ZStoreContext& context) {
  ZIntSetting::Store(parameter, context, parameter.GetKey(), parameter.GetValue().GetDefault());
  if (!context.IsStoring()) parameter.GetValue().Clamp();
}

}  // namespace

void ZArp::Store(const ZStoreContext& context, bool storeEnabled) {
  const bool storing = context.IsStoring();
  if (storeEnabled) {
    ZBoolSetting::Store(Enabled, context, ZString("Enabled"), false);
    lastEnabled_ = Enabled.IsOn();
  }
  ArpStoreCount(Steps, context);
  const ZXMLKey rate("Rate");
  ZChoiceValue& rateValue = Rate.GetValue();
  if (storing) {
    if (rateValue.GetIndex() != kArpStoredRate)
      context.item->SetAttribute(rate, ZVariant(rateValue.GetIndex()));
  } else {
    rateValue.SetIndex(context.item->HasAttribute(rate)
                           ? std::clamp(context.item->GetAttribute().GetInt(), 0, kRateCount - 1)
                           : kArpStoredRate);
  }
  ArpStoreCount(Octaves, context);
  ZRealSetting::Store(NoteLength, context, NoteLength.GetKey(), 1.0);
  detail::StoreFlag(context, ZXMLKey("NoteLength8"), NoteLength8, false);
  ZRealSetting::Store(Shuffle, context, Shuffle.GetKey(), 0.0);
  ArpStoreCount(SequenceLength, context);
  ArpStoreCount(Channel, context);
  ArpStoreCount(Bank, context);
  Tempo.Store(context, Tempo.GetKey(), 10.0);
  ZBoolSetting::Store(Hold, context, ZString("Hold"), false);
  detail::StoreFlag(context, ZXMLKey("Monophonic"), Monophonic, false);
  detail::StoreFlag(context, ZXMLKey("IgnoreVelocity"), IgnoreVelocity, true);
  detail::StoreFlag(context, ZXMLKey("AutoReset"), AutoReset, true);

  UseBank(1).Store(context);
  if (storing) {
    for (int32_t b = 2; b <= kBankCount; ++b) {
      if (ZArpBank* bank = FindBank(b))
        bank->Store(ZStoreContext{context.flags,
                                  context.item->GetOrAddSubItem(detail::NumberedName("Bank", b))});
    }
    return;
  }
  std::fill(exists_.begin() + 1, exists_.end(), false);
  for (int32_t b = 2; b <= kBankCount; ++b) {
    if (ZXMLItem* element = context.item->FindSubItem(detail::NumberedName("Bank", b)))
      UseBank(b).Store(ZStoreContext{context.flags, element});
  }
}
