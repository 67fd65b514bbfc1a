#include "plugin/audioplugin/ZSurroundSettings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "values/ZValue.h"

namespace {

const ZXMLKey kEnableKey("SurroundChannelsEnable");
const ZXMLKey kOrderKey("AmbisonicsOrder");
const ZXMLKey kCustomKey("AmbisonicsCustomChannels");
// Loaded volumes are limited to +-24 dB: no setting comes near it, and a corrupt value would
// otherwise drive every channel into the output limit. A value that is not a number loads as 1.
constexpr double kSurroundVolumeLimit = 16.0;

// Runs the volumes' store or load on the "SurroundVolume" sub-item, which is removed again when
// it ends up empty.
void StoreVolumes(const ZStoreContext& context, double* volumes, int32_t count) {
  ZXMLItem* item = context.item->GetOrAddSubItem(ZString("SurroundVolume"));
  try {
    ZStoreContext sub{static_cast<uint8_t>(context.flags & (ZStoreContext::kStoring |
                                                            ZStoreContext::kHashKeys)),
                      item};
    ZAudioPlugin::StoreDoubleArray(sub, volumes, count, ZString("Channel"), 0, 1.0);
  } catch (...) {
    if (item->Attributes().Count() == 0 && item->SubItemCount() == 0)
      context.item->RemoveSubItem(item, false);
    throw;
  }
  if (item->Attributes().Count() == 0 && item->SubItemCount() == 0)
    context.item->RemoveSubItem(item, false);
}

[[noreturn]] void ThrowOutOfRange(const ZString& format, int32_t value) {
  throw ZException(ZString("ZSurroundSettings::Store"),
                   ZStringFormatter(format).AppendInt(value).GetOutput(),
                   ZException::kArgumentOutOfRange);
}

}  // namespace

void ZSurroundSettings::Reset(int32_t count) {
  const int32_t n = std::max(count, 0);
  ChannelEnable.SetCount(n);
  ChannelGain.SetCount(n);
  for (int32_t i = 0; i < n; ++i) {
    ChannelEnable[i] = 1;
    ChannelGain[i] = 1.0;
  }
}

int32_t ZSurroundSettings::GetAmbisonicsChannelCount() const noexcept {
  return detail::AmbisonicsChannelCount(AmbisonicsOrder, AmbisonicsCustomChannels);
}

void ZSurroundSettings::Store(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  if (context.IsStoring())
    StoreSettings(context);
  else
    LoadSettings(context);
}

void ZSurroundSettings::StoreSettings(const ZStoreContext& context) const {
  ZXMLItem& item = *context.item;
  const int32_t count = ChannelEnable.Count();
  if (std::any_of(ChannelEnable.Data(), ChannelEnable.Data() + count, [](uint8_t e) { return e == 0; })) {
    std::u16string text;
    for (int32_t i = 0; i < count; ++i) text.push_back(ChannelEnable[i] != 0 ? u'1' : u'0');
    item.SetAttribute(kEnableKey,
                      ZVariant(ZString(text.data(), static_cast<int32_t>(text.size()))));
  }
  if (AmbisonicsOrder != 0) item.SetAttribute(kOrderKey, ZVariant(AmbisonicsOrder));
  if (AmbisonicsCustomChannels != detail::kDefaultAmbisonicsCustomChannels)
    item.SetAttribute(kCustomKey, ZVariant(AmbisonicsCustomChannels));
  std::vector<double> volumes(ChannelGain.Data(), ChannelGain.Data() + ChannelGain.Count());
  StoreVolumes(context, volumes.data(), static_cast<int32_t>(volumes.size()));
}

void ZSurroundSettings::LoadSettings(const ZStoreContext& context) {
  ZXMLItem& item = *context.item;
  // Everything is read and checked before anything changes.
  const int32_t order = item.HasAttribute(kOrderKey) ? item.GetAttribute().GetInt() : 0;
  if (order < 0 || order > detail::kAmbisonicsCustomOrder)
    ThrowOutOfRange(ZString("The ambisonics order {0} is out of range."), order);
  const int32_t custom = item.HasAttribute(kCustomKey)
                             ? item.GetAttribute().GetInt()
                             : detail::kDefaultAmbisonicsCustomChannels;
  if (custom < 1) ThrowOutOfRange(ZString("The ambisonics channel count {0} is out of range."), custom);
  std::vector<double> volumes(static_cast<size_t>(ChannelGain.Count()), 1.0);
  StoreVolumes(context, volumes.data(), static_cast<int32_t>(volumes.size()));
  for (double& volume : volumes)
    volume = std::isnan(volume) ? 1.0
                                : std::clamp(volume, -kSurroundVolumeLimit, kSurroundVolumeLimit);

  const int32_t count = ChannelEnable.Count();
  if (item.HasAttribute(kEnableKey)) {
    const ZString text = item.GetAttribute().ToString();
    const int32_t n = std::min(text.Length(), count);
    for (int32_t i = 0; i < n; ++i) ChannelEnable[i] = text[i] == u'0' ? 0 : 1;
  } else {
    for (int32_t i = 0; i < count; ++i) ChannelEnable[i] = 1;
  }
  AmbisonicsOrder = order;
  AmbisonicsCustomChannels = custom;
  std::copy(volumes.begin(), volumes.end(), ChannelGain.Data());
}
