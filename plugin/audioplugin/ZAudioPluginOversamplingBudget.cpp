// The admission of a module's own oversampling factor against the instance's memory budget,
// before the set-up sizes anything for it, the sum of the claims on the budget, and the report
// of a setting the budget refused.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "core/ZStringFormatter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "plugin/audioplugin/ZPluginFigures.h"
#include "plugin/audioplugin/ZPluginOversamplingFilter.h"
#include "plugin/audioplugin/ZRefusalReport.h"

int64_t ZAudioPlugin::OversamplingNeedAt(int32_t factor) const {
  return OversamplingNeedAtRate(factor, GetSampleRate());
}

int64_t ZAudioPlugin::OversamplingNeedAtRate(int32_t factor, double rate) const {
  // The product's own factor runs the whole rack at the higher rate.
  return detail::OversamplingNeed(factor, std::max(GetChannelCount(), 1), rate,
                                  Parent == nullptr
                                      ? detail::kRackOversamplingBytesPerChannelSample
                                      : detail::kOversamplingBytesPerChannelSample);
}

int64_t ZAudioPlugin::MemoryBudgetUsed() noexcept {
  return GetRoot()->MemoryBudgetClaimed.load(std::memory_order_relaxed) +
         std::max(RoutingLinesCounted(), RoutingLinesShare());
}

int64_t ZAudioPlugin::RoutingLinesShare() noexcept {
  return detail::RoutingLinesShare(GetRoot()->GetSampleRate());
}

int64_t ZAudioPlugin::RoutingLinesHeld() noexcept {
  return GetRoot()->RoutingLinesClaimed.load(std::memory_order_relaxed);
}

void ZAudioPlugin::ClaimRoutingLines(ZMemoryBudgetShare& share, int64_t bytes) noexcept {
  share.Claim(&GetRoot()->RoutingLinesClaimed, bytes);
}

int64_t ZAudioPlugin::RoutingLinesCounted() noexcept {
  return RoutingLinesHeld() + GetRoot()->RoutingLinesPending.Bytes();
}

void ZAudioPlugin::ReserveRoutingGrowth(ZRoutingGrowthReservation& reservation,
                                        int64_t bytes) noexcept {
  reservation.Reserve(&GetRoot()->RoutingLinesPending, bytes);
}

int32_t ZAudioPlugin::CompensationLines() const {
  const detail::LatencyCompensationShape shape =
      detail::ShapeLatencyCompensation(LatencyCompensationFiguresFor(1, 1));
  return shape.passThrough.count + shape.bypass.count + shape.audition.count + shape.dry.count +
         (AGC != 0 ? ProcessChannelCount : 0);
}

int64_t ZAudioPlugin::RoutingLinesFor(int32_t samples, bool hostRate) {
  if (samples <= 0) return 0;
  // Lines per sample of the latency at this plug-in's rate: a level's lines run at its own
  // rate, a factor below the one above it; the plug-in's own lines count every sample. A
  // latency at the container's rate is already one factor down.
  double lines = 0.0;
  double scale = hostRate ? std::max(OversamplingFactor, 1) : 1.0;
  for (ZAudioPlugin* plugin = this; plugin != nullptr; plugin = plugin->Parent) {
    lines += (plugin == this ? 1.0 : scale) * plugin->CompensationLines();
    scale /= std::max(plugin->OversamplingFactor, 1);
    if (plugin->Parent != nullptr) lines += scale * plugin->Parent->LatencyAlignedLines(*plugin);
  }
  return static_cast<int64_t>(std::ceil(lines * samples * static_cast<double>(sizeof(float))));
}

int64_t ZAudioPlugin::RoutingGrowthOf(int64_t lineBytes) noexcept {
  if (lineBytes <= 0) return 0;
  const int64_t counted = RoutingLinesCounted();
  const int64_t share = RoutingLinesShare();
  return std::max(counted + lineBytes, share) - std::max(counted, share);
}

void ZAudioPlugin::ClaimMemoryBudget(ZMemoryBudgetShare& share, int64_t bytes) noexcept {
  share.Claim(&GetRoot()->MemoryBudgetClaimed, bytes);
}

bool ZAudioPlugin::AdmitRoutingGrowth(ZRoutingGrowthReservation& reservation,
                                      int64_t lineBytes) noexcept {
  if (lineBytes <= 0) return true;
  const int64_t reserved = reservation.SetAside();
  const bool fits =
      MemoryBudgetUsed() + RoutingGrowthOf(lineBytes) <= detail::kOversamplingBudgetBytes;
  ReserveRoutingGrowth(reservation, fits ? std::max(reserved, lineBytes) : reserved);
  return fits;
}

void ZAudioPlugin::RefuseChoice(ZSwitchParameter& list, int32_t inForce, const ZString& use) {
  ZChoiceValue& value = list.GetValue();
  const ZString wanted = value.StepToDisplayText(value.GetIndex());
  value.SetChanged();
  value.SetIndex(inForce);
  list.NotifyChanged(false, true, true);
  ReportRefusedSetting(list, wanted, value.StepToDisplayText(inForce), use);
}

int64_t ZAudioPlugin::FilterRoutingLinesAt(int32_t factor) {
  // Only the high-quality filter delays.
  if (factor < 2 || !HQOversampling.IsOn()) return 0;
  const ZPluginOversamplingFilter* filter = OversamplingFilter();
  if (filter == nullptr) return 0;
  return RoutingLinesFor(filter->LatencyAt(GetSampleRate(), factor, true) - LatencyInForceFor(0),
                         true);
}

int32_t ZAudioPlugin::AdmittedOversamplingFactor() {
  // What the filter's latency was let grow the routing lines by before is asked for again, not
  // beside it; the containers lay those lines after this set-up.
  const int64_t reserved = filterRoutingReservation_.SetAside();
  const int32_t admitted = AdmitOversamplingFactor(GetOversamplingFactor());
  ReserveRoutingGrowth(filterRoutingReservation_,
                       std::max(reserved, FilterRoutingLinesAt(admitted)));
  return admitted;
}

int32_t ZAudioPlugin::AdmitOversamplingFactor(int32_t wanted) {
  if (wanted <= 1) return wanted;
  const int32_t current = std::max(OversamplingFactor, 1);
  // What the factor in force holds, sized at the rate of the last set-up: a module grows with
  // its own factor and with the rate its container runs it at.
  const int64_t held = OversamplingNeedAtRate(current, ProcessingSampleRate.load() / current);
  if (OversamplingNeedAt(wanted) <= held && FilterRoutingLinesAt(wanted) <= 0) return wanted;
  const int64_t others = MemoryBudgetUsed() - oversamplingShare_.Bytes();
  const auto fits = [&](int32_t factor) {
    return others + OversamplingNeedAt(factor) + RoomGrowthAt(GetSampleRate() * factor) +
               RoutingGrowthOf(FilterRoutingLinesAt(factor)) <=
           detail::kOversamplingBudgetBytes;
  };
  if (fits(wanted)) return wanted;
  // The factor in force, or the largest below it that still fits at this rate; 1x always does.
  int32_t admitted = 1;
  for (int32_t index = detail::OversamplingIndexOfFactor(std::min(current, wanted)); index > 0;
       --index) {
    const int32_t factor = detail::OversamplingFactorOfIndex(index);
    if (fits(factor)) {
      admitted = factor;
      break;
    }
  }
  RefuseOversamplingFactor(admitted);
  return admitted;
}

void ZAudioPlugin::RefuseOversamplingFactor(int32_t admitted) {
  // Every list in force that asks for more goes back to the admitted factor: one left asking
  // (the offline list beside the normal one at the same factor) would keep the refused factor
  // selected, and what is sized by the selection with it.
  const int32_t index = detail::OversamplingIndexOfFactor(admitted);
  for (ZSwitchParameter* list : {&OversamplingNormal, &OversamplingOffline}) {
    ZChoiceValue& value = list->GetValue();
    if ((list == &OversamplingOffline && !IsOffline()) || value.GetIndex() <= index) continue;
    const int32_t asked = detail::OversamplingFactorOfIndex(value.GetIndex());
    value.SetChanged();
    value.SetIndex(index);
    list->NotifyChanged(false, true, true);
    ReportRefusedSetting(*list, ZStringFormatter(ZString("{0}x")).AppendInt(asked).GetOutput(),
                         ZStringFormatter(ZString("{0}x")).AppendInt(admitted).GetOutput(),
                         ZString("oversampling"));
  }
}

void ZAudioPlugin::ReportRefusedSetting(const ZParameter& setting, const ZString& wanted,
                                        const ZString& admitted, const ZString& use) {
  ZString outcome("it runs at ");
  outcome.Append(admitted);
  ZReportRefusal(*this, setting, wanted, use, outcome);
}

void ZReportRefusal(ZAudioPlugin& plugin, const ZParameter& setting, const ZString& wanted,
                    const ZString& use, const ZString& outcome) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  // The module as the user finds it in the product's list ("Order 1 - Amp - MidDIst -
  // Crossover 1"), not by its type: a rack holds many modules of one type.
  ZString module = plugin.GetDisplayName();
  ZAudioPlugin& root = *plugin.GetRoot();
  const int32_t entry = root.FindParameterIndexByObject(&setting);
  if (entry >= 0) {
    const ZString listed = root.GetParameterName(entry);
    ZString suffix(" - ");
    suffix.Append(setting.GetDisplayName());
    const int32_t cut = listed.Length() - suffix.Length();
    if (cut > 0 && listed.Mid(cut, suffix.Length()) == suffix) module = listed.Mid(0, cut);
  }
  plugin.AddLoadMessage(
      ZStringFormatter(ZString("\"{0}\" of \"{1}\" at {2} was refused: the instance would need "
                               "more than {3} MB for {4}; {5}."))
          .AppendString(setting.GetDisplayName())
          .AppendString(module)
          .AppendString(wanted)
          .AppendInt(detail::kOversamplingBudgetBytes / kMiB)
          .AppendString(use)
          .AppendString(outcome)
          .GetOutput(),
      root.GetDisplayName());
}
