#include "modules/dynamics/ZLimiterMB.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSaturator.h"
#include "plugin/parameters/ZSettingStore.h"

namespace {

constexpr double kLimiterMBLowestEdge = 1.3010299956639813;  // log10 20
constexpr double kLimiterMBHighestEdge = 4.301029995663981;  // log10 20000
constexpr double kLimiterMBSlopeDefault = -3.0;

}  // namespace

ZLimiterMB::ZLimiterMB(const ZPluginCreationContext& context)
    : ZMultiBandModule(context),
      Mode(ZValueRef<int32_t>::Own(ZLimiterModeValue::kManual)),
      Slope(ZValueRef<double>::Own(0.0), -24.0, 24.0) {
  Slope.GetValue().SetOrigin(0.5);
  SetNames(ZString("ZLimiterMB"), ZString("Dynamics"));
  BandColour = 0xFF7F0000;
  MBFlags = static_cast<uint8_t>((MBFlags & ~kHasDryWet) | kHasInputGain | kHasOutputGain |
                                 kHasTempGain);
  // Bands whose attacks differ look ahead by different times: the faster ones are delayed to
  // the slowest, so that the bands still sum to the input's shape.
  MBFlags2 |= kBandLatencyCompensation;
  SetNameField(2, ZString("ZMultiBandLimiter"));
  SetNameField(1, GetNameField(2));
  MasterName = ZString("Saturation");
}

ZLimiterMB::~ZLimiterMB() = default;

std::unique_ptr<ZAudioPlugin> ZLimiterMB::Create(const ZPluginCreationContext& context) {
  return std::make_unique<ZLimiterMB>(context);
}

ZLimiter& ZLimiterMB::Band(int32_t index) const { return ModuleBand<ZLimiter>(index); }

void ZLimiterMB::CreateBands(int32_t count) {
  const int32_t missing = count - GetBandSlotCount();
  if (missing > 0) CreateModuleBands<ZLimiter>(missing);
}

void ZLimiterMB::CreateParameters() {
  CreateBands(LimiterBandCount);
  for (int32_t i = 0; i < GetBandSlotCount(); ++i)
    Band(i).SetThresholdFactorSource(&ThresholdCompensation);

  // Seeing its parent's class, the saturator takes its limiter context.
  auto master = ZSaturator::Create(ZPluginCreationContext{GetModule(), GetCreationName(),
                                                          GetSecondCreationName()});
  master->SetPluginFlags(static_cast<uint8_t>(master->GetPluginFlags() | kBandMarker));
  master->Parent = this;
  Master = std::move(master);
  MasterName = ZString("Saturation");

  ZAudioPluginMB::CreateParameters();

  ZSetupModuleNumber(Slope, this, -12.0, 12.0, kLimiterMBSlopeDefault, ZString("Slope"),
                     ZString(), ZString());
  Slope.SetVersion(30);
  // Stored as "LimiterSlope" beside the parameters, not among them.
  Slope.SetFlagsB(static_cast<uint8_t>(Slope.GetFlagsB() & ~ZParameterBase::kStored));
}

void ZLimiterMB::Store(ZStoreContext& context) {
  ZAudioPluginMB::Store(context);
  StoreModuleData(context);
}

void ZLimiterMB::StoreModuleData(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  ZRealSetting::Store(Slope, context, ZString("LimiterSlope"), kLimiterMBSlopeDefault);
  const ZXMLKey key(ZString("LimiterMode"));
  if (context.IsStoring()) {
    context.item->SetAttribute(key, ZVariant(Mode.GetText()));
  } else if (context.item->HasAttribute(key)) {
    Mode.SetIndex(Mode.IndexOfName(context.item->GetAttribute().ToString()));
  }
}

bool ZLimiterMB::ReplaceParameterName(ZString& name) {
  if (name.CompareNoAccent(0, ZString("Threshold"), 0, 2147483647) != 0) return false;
  name = ZString("Saturation - Threshold");
  return true;
}

double ZLimiterMB::GetOutputCeiling() const {
  if (!Master || !MasterEnabled) return -1.0;
  return Master->GetOutputCeiling();
}

double ZLimiterMB::BandOffset(int32_t n, double lower, double upper, double slope) {
  constexpr auto kTableSize = static_cast<int32_t>(std::size(kBaseOffsets));
  const double base = kBaseOffsets[std::clamp(n, 1, kTableSize) - 1];
  // The band centre's place in the three decades from 20 Hz (0) to 20 kHz (1).
  const double centre = (lower + upper) / 6.0 - kLimiterMBLowestEdge / 3.0;
  // Never below the base offset: a falling tilt lifts the low bands instead.
  return base - std::min(slope, 0.0) + centre * slope;
}

void ZLimiterMB::UpdateModulatorBlockSize(int32_t count) {
  ZMultiBandModule::UpdateModulatorBlockSize(count);
  const int32_t n = std::min(LimiterBandCount, GetBandSlotCount());
  if (n < 1) return;
  const double slope = Slope.GetProcessing();
  bool changed = false;
  double sum = 0.0;
  double lower = kLimiterMBLowestEdge;
  for (int32_t i = 0; i < n; ++i) {
    const bool last = i == n - 1 || static_cast<size_t>(i) >= BandLimitParameters.size();
    const double upper =
        last ? kLimiterMBHighestEdge
             : BandLimitParameters[static_cast<size_t>(i)]->GetProcessing();
    const double offset = BandOffset(n, lower, upper, slope);
    ZLimiter& band = Band(i);
    if (std::fabs(band.GetThresholdOffset() - offset) >= 1e-10) {
      band.SetThresholdOffset(offset);
      changed = true;
    }
    sum += std::pow(10.0, (band.Threshold.GetProcessing() + offset) / 20.0);
    lower = upper;
  }

  double threshold = ThresholdCompensation;
  float output = OutputGainFactor;
  switch (Mode.GetIndex()) {
    case ZLimiterModeValue::kManual:
      threshold = 1.0;
      output = 1.0f;
      break;
    case ZLimiterModeValue::kOutputCompensation:
      threshold = 1.0;
      output = static_cast<float>(1.0 / sum);
      break;
    case ZLimiterModeValue::kThresholdCompensation:
      threshold = 1.0 / sum;
      output = 1.0f;
      break;
    default:
      break;
  }
  if (std::fabs(threshold - ThresholdCompensation) >= 1e-10) changed = true;
  if (std::fabs(static_cast<double>(output) - OutputGainFactor) >= 1e-10) changed = true;
  ThresholdCompensation = threshold;
  OutputGainFactor = output;
  if (!changed) return;
  for (int32_t i = 0; i < GetBandSlotCount(); ++i) Band(i).RequestReset();
}
