#include "dsp/cabinet/ZCabinetProfileSet.h"

#include <string>
#include <utility>

#include "core/ZMemoryStream.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZValue.h"

namespace {

ZString CabinetSlotName(int32_t slot) {
  return ZString::FromUtf8("P" + std::to_string(slot + 1));
}

}  // namespace

ZCabinetProfile::ZCabinetProfile() {
  for (size_t t = 0; t < Tables.size(); ++t)
    Tables[t].assign(kTableSize, t % 2 == 0 ? -20.0f : 10.0f);
}

void ZCabinetProfile::Store(ZCabinetProfileSettings& /*settings*/, const ZStoreContext& context) {
  if (context.IsStoring()) {
    context.item->SetValueBytes(RawData.data(), static_cast<int64_t>(RawData.size()), false);
    return;
  }
  ZMemoryStream stream;
  context.item->WriteValueToStream(stream, true);
  const uint8_t* data = stream.GetData();
  RawData.assign(data, data + stream.GetSize());
}

void ZCabinetProfileSet::Clear() noexcept {
  for (std::unique_ptr<ZCabinetProfile>& profile : Profiles) profile.reset();
}

void ZCabinetProfileSet::Store(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  ZXMLItem& item = *context.item;
  static const ZXMLKey kMinSmoothness("MinSmoothness");
  const ZString envelopeName("SmoothnessEnv");
  if (context.IsStoring()) {
    for (int32_t k = 0; k < kSlots; ++k) {
      if (Profiles[k] == nullptr) continue;
      ZXMLItem* slot = item.GetOrAddSubItem(CabinetSlotName(k));
      Profiles[k]->Store(ProfileSettings, ZStoreContext{context.flags, slot});
    }
    detail::StoreReal(context, kMinSmoothness, MinSmoothness, 1.0);
    SmoothnessEnvelope.Store(ZStoreContext{context.flags, item.GetOrAddSubItem(envelopeName)}, false);
    return;
  }
  // Every slot is read aside, and the set changes only once the whole element was read.
  std::array<std::unique_ptr<ZCabinetProfile>, kSlots> loaded;
  for (int32_t k = 0; k < kSlots; ++k) {
    ZXMLItem* slot = item.FindSubItem(CabinetSlotName(k));
    if (slot == nullptr) continue;
    loaded[k] = std::make_unique<ZCabinetProfile>();
    loaded[k]->Store(ProfileSettings, ZStoreContext{context.flags, slot});
  }
  double minSmoothness = 1.0;
  detail::StoreReal(context, kMinSmoothness, minSmoothness, 1.0);
  ZXMLItem* envelope = item.FindSubItem(envelopeName);
  if (envelope != nullptr) SmoothnessEnvelope.Store(ZStoreContext{context.flags, envelope}, true);
  if (envelope == nullptr || SmoothnessEnvelope.GetPointCount() == 0) SmoothnessEnvelope.SetLine(1.0, 0.0);
  MinSmoothness = minSmoothness;
  Profiles = std::move(loaded);
}
