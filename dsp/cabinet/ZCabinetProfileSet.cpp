#include "dsp/cabinet/ZCabinetProfileSet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "io/audio/ZSampleBuffer.h"
#include "values/ZValue.h"

namespace {

ZString CabinetSlotName(int32_t slot) {
  return ZString::FromUtf8("P" + std::to_string(slot + 1));
}

}  // namespace

ZCabinetProfileSettings::ZCabinetProfileSettings() {
  SpectrumMap.Setup(16384, ZCabinetProfile::kTableSize, 48000.0, 20.0, 20000.0);
}

ZCabinetProfile::ZCabinetProfile() {
  for (std::vector<float>& table : Tables) table.resize(kTableSize);
  SetDefault();
}

void ZCabinetProfile::SetDefault() {
  for (size_t t = 0; t < Tables.size(); ++t)
    std::fill(Tables[t].begin(), Tables[t].end(), t % 2 == 0 ? kDefaultMagnitude : kDefaultDeviation);
}

void ZCabinetProfile::Serialize(const ZCabinetProfileSettings& settings,
                                const ZStoreContext& context) {
  static const ZXMLKey kLogAxis("log");
  ZXMLItem& item = *context.item;
  if (context.IsStoring()) {
    item.SetValueBytes(RawData.data(), static_cast<int64_t>(RawData.size()), true);
    item.SetAttribute(kLogAxis, ZVariant(static_cast<int8_t>(1)));
    return;
  }
  static const int64_t kMaxStreamBytes = ZSampleBuffer::MaxFLACStreamSize(2, kTableSize);
  ZMemoryStream stream;
  item.WriteValueToStream(stream, true, kMaxStreamBytes);
  if (stream.GetSize() == 0) {
    SetDefault();
    RawData.clear();
    return;
  }
  Decode(settings, item.HasAttribute(kLogAxis) && item.GetAttribute().GetInt() != 0, stream);
}

void ZCabinetProfile::Decode(const ZCabinetProfileSettings& settings, bool logAxis,
                             ZMemoryStream& stream) {
  stream.Seek(0, 0);
  ZSampleBuffer curves;
  // The decoder stops at its limit: a profile longer than the axis is refused.
  curves.LoadFLAC(stream, kTableSize + 1);
  if (curves.GetChannelCount() < 2 || curves.GetLength() < 1)
    throw ZException(ZString(), ZString("Not enough channels in the profile."), 0);
  // A short stream is read only as far as it goes; the rest of each curve repeats its last point.
  const int32_t length = std::min(curves.GetLength(), kTableSize);
  std::array<std::vector<float>, 2> tables;
  for (int32_t t = 0; t < 2; ++t) {
    tables[t].resize(kTableSize);
    const float* x = curves.GetChannel(t);
    const double sign = t == 0 ? 1.0 : -1.0;
    for (int32_t i = 0; i < kTableSize; ++i) {
      const float v = std::max(x[std::min(i, length - 1)], 1e-15f);
      tables[t][i] = static_cast<float>(sign * std::log(v) * 8.68588924407959);
    }
    if (!logAxis) {
      const std::vector<float> bins = tables[t];
      settings.SpectrumMap.Map(bins.data(), tables[t].data());
    }
  }
  Tables[0].swap(tables[0]);
  Tables[1].swap(tables[1]);
  RawData.assign(stream.GetData(), stream.GetData() + stream.GetSize());
  if (!logAxis) Encode();
}

void ZCabinetProfile::Encode() {
  ZSampleBuffer curves;
  curves.Prepare(2, 48000.0, kTableSize, false);
  curves.SetBitDepth(24);
  float* magnitude = curves.GetChannel(0);
  float* deviation = curves.GetChannel(1);
  float peak = 0.0f;
  for (int32_t i = 0; i < kTableSize; ++i) {
    magnitude[i] = std::exp(Tables[0][i] * 0.115129254758358f);
    peak = std::max(peak, std::fabs(magnitude[i]));
    deviation[i] = std::exp(-Tables[1][i] * 0.115129254758358f);
  }
  const float scale = peak > 1e-10f ? 1.0f / peak : 1.0f;
  for (int32_t i = 0; i < kTableSize; ++i) magnitude[i] = std::min(magnitude[i] * scale, 1.0f);
  ZMemoryStream stream;
  curves.SaveFLAC(stream);
  const uint8_t* data = stream.GetData();
  RawData.assign(data, data + stream.GetSize());
}

ZCabinetProfileSet::ZCabinetProfileSet() { SmoothnessEnvelope.SetLine(1.0, 0.0); }

void ZCabinetProfileSet::Clear() noexcept {
  for (std::unique_ptr<ZCabinetProfile>& profile : Profiles) profile.reset();
}

void ZCabinetProfileSet::Store(const ZStoreContext& context, SlotRead* read) {
  if (context.item == nullptr) return;
  ZXMLItem& item = *context.item;
  static const ZXMLKey kMinSmoothness("MinSmoothness");
  const ZString envelopeName("SmoothnessEnv");
  if (context.IsStoring()) {
    for (int32_t k = 0; k < kSlots; ++k) {
      if (Profiles[k] == nullptr) continue;
      ZXMLItem* slot = item.GetOrAddSubItem(CabinetSlotName(k));
      Profiles[k]->Serialize(ProfileSettings, ZStoreContext{context.flags, slot});
    }
    detail::StoreReal(context, kMinSmoothness, MinSmoothness, 1.0);
    SmoothnessEnvelope.Store(ZStoreContext{context.flags, item.GetOrAddSubItem(envelopeName)}, false);
    if (SmoothnessEnvelope.GetPointCount() == 0) SmoothnessEnvelope.SetLine(1.0, 0.0);
    return;
  }
  // Every slot is read aside, and the set changes only once the whole element was read.
  SlotRead own;
  if (read == nullptr) {
    own = ReadProfiles(item);
    read = &own;
  }
  double minSmoothness = 1.0;
  detail::StoreReal(context, kMinSmoothness, minSmoothness, 1.0);
  ZXMLItem* envelope = item.FindSubItem(envelopeName);
  if (envelope != nullptr) SmoothnessEnvelope.Store(ZStoreContext{context.flags, envelope}, true);
  if (envelope == nullptr || SmoothnessEnvelope.GetPointCount() == 0) SmoothnessEnvelope.SetLine(1.0, 0.0);
  MinSmoothness = minSmoothness;
  // A refused slot keeps what it held.
  for (int32_t k = 0; k < kSlots; ++k)
    if (read->refused[k]) read->profiles[k] = std::move(Profiles[k]);
  Profiles = std::move(read->profiles);
}

ZCabinetProfileSet::SlotRead ZCabinetProfileSet::ReadProfiles(ZXMLItem& item) const {
  SlotRead read;
  for (int32_t k = 0; k < kSlots; ++k) {
    ZXMLItem* slot = item.FindSubItem(CabinetSlotName(k));
    if (slot == nullptr) continue;
    auto profile = std::make_unique<ZCabinetProfile>();
    try {
      profile->Serialize(ProfileSettings, ZStoreContext{0, slot});
      read.profiles[k] = std::move(profile);
    } catch (const ZException& error) {
      read.refused[k] = true;
      read.problems.push_back(ZStringFormatter("Cabinet profile {0} was not loaded: {1}")
                                  .AppendString(CabinetSlotName(k))
                                  .AppendString(error.GetMessage())
                                  .GetOutput());
    }
  }
  return read;
}
