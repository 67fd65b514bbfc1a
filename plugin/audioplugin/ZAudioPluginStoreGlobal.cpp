// The global per-instance settings of the settings document and the compact host state.

#include <cmath>
#include <exception>
#include <vector>

#include "core/ZByteOrder.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZChannelModes.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "values/ZValue.h"

namespace {

constexpr int32_t kDefaultLFOBlockSizeOffline = 2048;

// Names are matched ignoring letter case; an empty or unknown name loads as mode 0.
int32_t LoadedChannelMode(const ZString& text) {
  for (int32_t mode = 1; mode < detail::kChannelModeCount; ++mode) {
    const ZString name = detail::ChannelModeName(mode);
    if (name.Length() == text.Length() && name.CompareNoCase(0, text, 0, name.Length()) == 0)
      return mode;
  }
  return 0;
}

void StoreChannelMode(const ZStoreContext& context, int32_t& mode, int32_t missing) {
  const ZXMLKey key("ChannelMode");
  ZXMLItem& item = *context.item;
  if (context.IsStoring()) {
    if (mode != missing && mode >= 0 && mode < detail::kChannelModeCount)
      item.SetAttribute(key, ZVariant(detail::ChannelModeName(mode)));
  } else {
    mode = item.HasAttribute(key) ? LoadedChannelMode(item.GetAttribute().ToString()) : missing;
  }
}

// An oversampling list stored as the factor its entry selects.
void StoreOversamplingChoice(const ZStoreContext& context, const ZXMLKey& key,
                             ZSwitchParameter& list) {
  ZChoiceValue& value = list.GetValue();
  if (context.IsStoring()) {
    if (value.GetIndex() != 0)
      context.item->SetAttribute(
          key, ZVariant(detail::OversamplingFactorOfIndex(value.GetIndex())));
    return;
  }
  const int32_t factor =
      context.item->HasAttribute(key) ? context.item->GetAttribute().GetInt() : 1;
  value.SetIndex(detail::OversamplingIndexOfFactor(factor));
  value.Clamp();
}

void StoreOnOff(const ZStoreContext& context, const ZXMLKey& key, ZOnOffParameter& parameter,
                bool missing) {
  bool on = parameter.IsOn();
  detail::StoreFlag(context, key, on, missing);
  if (!context.IsStoring()) parameter.SetOn(on);
}

// The multiparameter values of a compact state: N little-endian doubles, checked whole before
// anything is applied.
std::vector<double> ReadCompactValues(const ZXMLItem& item, size_t count) {
  std::vector<uint8_t> bytes(count * 8);
  const auto length = static_cast<int64_t>(bytes.size());
  if (length > 0 && item.ReadValueBytes(bytes.data(), length, true, 1) < length)
    throw ZException(ZString(), ZString("Value doesn't have correct format."),
                     ZException::kGeneral);
  std::vector<double> values(count);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t bits = ZLoadLE64(bytes.data() + i * 8);
    std::memcpy(&values[i], &bits, sizeof(double));
    if (!std::isfinite(values[i]))
      throw ZException(ZString(), ZString("Value doesn't have correct format."),
                       ZException::kGeneral);
  }
  return values;
}

void WriteCompactValues(ZXMLItem& item,
                        const std::vector<std::unique_ptr<ZPluginModulationPart>>& list) {
  std::vector<uint8_t> bytes(list.size() * 8);
  for (size_t i = 0; i < list.size(); ++i) {
    const double value = list[i]->GetCurrentValue();
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(double));
    ZStoreLE64(bytes.data() + i * 8, bits);
  }
  item.SetValueBytes(bytes.data(), static_cast<int64_t>(bytes.size()), true);
}

}  // namespace

void ZAudioPlugin::StoreGlobal(ZStoreContext& context) {
  // Surround settings that a load refuses refuse the whole document: the section would
  // otherwise end there and leave the settings after them unread.
  std::exception_ptr refused;
  detail::RunStoreSection("ZAudioPlugin::StoreGlobal", [&] {
    const bool storing = context.IsStoring();
    ZXMLItem& item = *context.item;
    StoreChannelMode(context, ChannelMode, IsChildPlugin() ? detail::kChannelModeSurround : 0);
    if (ChannelMode >= detail::kChannelModeSurround) {
      try {
        Surround.Store(context);
      } catch (const ZException&) {
        if (storing) throw;
        refused = std::current_exception();
        return;
      }
    }
    const ZXMLKey surround("EnableSurroundProcessing");
    if (!storing && item.HasAttribute(surround))
      ChannelMode = item.GetAttribute().GetInt() != 0 ? detail::kChannelModeSurround : 0;
    if (!IsChildPlugin() && ChannelMode >= detail::kChannelModeSurround && MaxChannels <= 2)
      ChannelMode = 0;
    if ((OptionFlagsH & kOffersBypass) != 0) {
      StoreOnOff(context, ZXMLKey("Bypass"), Bypass, false);
      detail::StoreFlag(context, ZXMLKey("SmartBypass"), SmartBypass, true);
    }
    ZSharedSettings& shared = *SharedSettings;
    detail::StoreBlockSize(context, ZXMLKey("MaxLFOBlockSizeOffline"),
                           shared.MaxLFOBlockSizeOffline, kDefaultLFOBlockSizeOffline);
    detail::StoreFlag(context, ZXMLKey("RandomizerCompensation"), RandomizerCompensation, true);
    if ((OptionFlagsH & kOffersAGC) != 0)
      detail::StoreFlag(context, ZXMLKey("AGC"), AGC, false);
    if ((OptionFlagsH & kOffersLimiter) != 0)
      detail::StoreFlag(context, ZXMLKey("Limiter"), Limiter, false);
    if ((OptionFlagsH & kOffersAuditionDifference) != 0)
      detail::StoreFlag(context, ZXMLKey("AuditionDifference"), AuditionDifference, false);
    detail::StoreFlag(context, ZXMLKey("EnableLatencyReporting"), EnableLatencyReporting, true);
    detail::StoreFlag(context, ZXMLKey("SleepOnSilence"), SleepOnSilence, true);
    StoreOversamplingChoice(context, ZXMLKey("Upsampling"), OversamplingNormal);
    StoreOversamplingChoice(context, ZXMLKey("UpsamplingOffline"), OversamplingOffline);
    StoreOnOff(context, ZXMLKey("HQUpsampling"), HQOversampling, true);
    if (!storing) GetOversamplingFactor();
    StoreMIDIControllerSlots(context);
  });
  if (refused != nullptr) std::rethrow_exception(refused);
}

void ZAudioPlugin::StoreCompact(ZStoreContext& context) {
  ZXMLItem& element = *context.item;
  const bool storing = context.IsStoring();
  const bool preset = detail::IsPresetDocument(element);
  std::vector<double> values;
  if (!storing) {
    ZXMLItem* block = element.FindSubItem(ZString("MP"));
    if (block == nullptr) {
      Store(context);
      return;
    }
    values = ReadCompactValues(*block, MultiParameterList.size());
  }
  context.Mark();
  if (!preset) StoreGlobal(context);
  StoreEngineOptions(context);
  ZXMLItem& block = *element.GetOrAddSubItem(ZString("MP"));
  if (storing) {
    WriteCompactValues(block, MultiParameterList);
    return;
  }
  std::vector<ZPluginModulationPart*> taking;
  for (size_t i = 0; i < MultiParameterList.size(); ++i) {
    ZPluginModulationPart& part = *MultiParameterList[i];
    if (!part.TakesCompactValue(preset)) continue;
    part.ApplyCompactValue(values[i]);
    taking.push_back(&part);
  }
  for (ZPluginModulationPart* part : taking) {
    if (part->ControlsMultiParameters()) continue;
    part->AnnounceValue();
    part->PropagateValue();
  }
  for (ZPluginModulationPart* part : taking) part->PropagateValue();
  ClearAutomationEvents();
  Setup();
}
