// The channel modes of ZAudioPlugin: the channel configuration that the set-up derives from the
// "ChannelMode" setting and the surround settings, and the conversions around the processing of
// a block. [audio thread] for the conversions: they work on private copies sized by the set-up
// and on stack pointer arrays, never on the host's buffers, and neither allocate nor lock.

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZVariant.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "io/ZXMLItem.h"
#include "platform/ipp/IppVector.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "values/ZValue.h"

namespace {

bool IsStereoMode(int32_t mode) noexcept { return mode >= 1 && mode <= 10; }
bool IsSurroundMode(int32_t mode) noexcept { return mode >= detail::kChannelModeSurround; }

// Moves the enabled channels among the first c of a bus group to its front, keeping their
// order; the disabled ones follow, so that no pointer is lost.
void PackEnabled(float** group, int32_t c, const uint8_t* enabled) noexcept {
  std::stable_partition(group, group + c, [&](float*& p) { return enabled[&p - group] != 0; });
}

}  // namespace

void ZAudioPlugin::ComputeChannelConfiguration() {
  const int32_t setting = std::clamp(ChannelMode, 0, detail::kChannelModeCount - 1);
  int32_t mode = setting;
  if (IsSurroundMode(mode) && MaxChannels < 3) mode = 0;
  const detail::ChannelModeInfo& info = detail::GetChannelMode(mode);
  const int32_t host = std::max(GetChannelCount(), 0);
  int32_t m = info.processChannels;
  int32_t c = std::min(host, info.hostChannels);
  if (IsChildPlugin()) {
    // The container decides how many channels its modules take.
    if (IsSurroundMode(mode)) c = m = host;
  } else {
    if (mode == detail::kChannelModeAmbisonics) {
      m = Surround.GetAmbisonicsChannelCount();
      c = std::min(host, m);
    } else if (mode == detail::kChannelModeSurround) {
      c = std::min(host, m);
    }
    SetBusConfiguration(std::max(host, 2), GetInputBusCount(), GetOutputBusCount());
  }
  ProcessChannelCount = c;
  EnabledChannelCount = c;
  if (IsSurroundMode(mode)) {
    const int32_t count = Surround.ChannelEnable.Count();
    ChannelEnableCopy.SetCount(count);
    std::copy_n(Surround.ChannelEnable.Data(), count, ChannelEnableCopy.Data());
    const int32_t considered = std::min(c, count);
    int32_t n = static_cast<int32_t>(
        std::count_if(ChannelEnableCopy.Data(), ChannelEnableCopy.Data() + considered,
                      [](uint8_t e) { return e != 0; }));
    if (n == 0) {
      if (count > 0) ChannelEnableCopy[0] = 1;
      n = 1;
    }
    EnabledChannelCount = n;
    m = std::min(m, n);
  }
  EffectiveChannelMode = mode;
  ModeChannelCount = m;
  ActiveChannelCount = std::min(c, m);
}

void ZAudioPlugin::ReserveChannelModeScratch() {
  const bool needed = ProcessChannelCount == 2 && GetInputBusCount() > 0 &&
                      detail::ChangesStereoSamples(EffectiveChannelMode);
  StereoScratchLength = needed ? kMaxPieceLength * std::max(OversamplingFactor, 1) : 0;
  StereoScratch.assign(static_cast<size_t>(2 * GetInputBusCount() * StereoScratchLength), 0.0f);
}

bool ZAudioPlugin::ConvertChannelInputs(float** inputs, float** outputs, float** in, float** out,
                                        int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  if (inputs != nullptr) std::copy_n(inputs, inputBuses * stride, in);
  std::copy_n(outputs, outputBuses * stride, out);
  const int32_t mode = EffectiveChannelMode;
  if (ProcessChannelCount == 2 && IsStereoMode(mode)) {
    const bool copies = detail::ChangesStereoSamples(mode);
    if (copies && inputBuses > 0 && count > StereoScratchLength) return false;
    for (int32_t bus = 0; bus < inputBuses; ++bus) {
      float*& left = in[bus * stride];
      float*& right = in[bus * stride + 1];
      if (left == nullptr || right == nullptr) continue;
      if (copies) {
        float* scratch = StereoScratch.data() + static_cast<size_t>(2 * bus * StereoScratchLength);
        ipp::Copy(left, scratch, count);
        ipp::Copy(right, scratch + StereoScratchLength, count);
        left = scratch;
        right = scratch + StereoScratchLength;
      }
      detail::ConvertStereoInput(mode, left, right, count);
    }
    if (detail::SwapsStereoChannels(mode)) {
      for (int32_t bus = 0; bus < outputBuses; ++bus)
        std::swap(out[bus * stride], out[bus * stride + 1]);
    }
  } else if (IsSurroundMode(mode)) {
    ConvertSurroundInputs(inputs, outputs, in, out, count);
  }
  return true;
}

void ZAudioPlugin::ConvertSurroundInputs(float** inputs, float** outputs, float** in, float** out,
                                         int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t c = std::min(ProcessChannelCount, ChannelEnableCopy.Count());
  if (EnabledChannelCount >= stride) return;
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  const uint8_t* enabled = ChannelEnableCopy.Data();
  for (int32_t bus = 0; bus < outputBuses; ++bus) {
    for (int32_t k = 0; k < c; ++k) {
      float* target = outputs[bus * stride + k];
      if (enabled[k] != 0 || target == nullptr) continue;
      const float* source = bus < inputBuses ? inputs[bus * stride + k] : nullptr;
      // Why: an output bus without an input bus has nothing to pass; it stays silent.
      if (source == nullptr) {
        ipp::Zero(target, count);
        continue;
      }
      const auto line = static_cast<size_t>(bus * ProcessChannelCount + k);
      if (line < BypassDelays.size())
        BypassDelays[line]->Process(source, target, count);
      else if (source != target)
        ipp::Copy(source, target, count);
    }
  }
  for (int32_t bus = 0; bus < inputBuses; ++bus) PackEnabled(in + bus * stride, c, enabled);
  for (int32_t bus = 0; bus < outputBuses; ++bus) PackEnabled(out + bus * stride, c, enabled);
}

void ZAudioPlugin::ConvertChannelOutputs(float** inputs, float** outputs, float** in, float** out,
                                         int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t inputBuses = inputs == nullptr ? 0 : GetInputBusCount();
  const int32_t outputBuses = GetOutputBusCount();
  const int32_t mode = EffectiveChannelMode;
  if (ProcessChannelCount == 2 && IsStereoMode(mode)) {
    for (int32_t bus = 0; bus < outputBuses; ++bus) {
      float** o = out + bus * stride;
      float** i = bus < inputBuses ? in + bus * stride : nullptr;
      if (o[0] == nullptr || o[1] == nullptr) continue;
      if (detail::PassesChannelThrough(mode)) {
        const float* source = i != nullptr ? i[1] : nullptr;
        if (source == nullptr)
          ipp::Zero(o[1], count);
        else if (static_cast<size_t>(bus) < BypassDelays.size())
          BypassDelays[static_cast<size_t>(bus)]->Process(source, o[1], count);
        else if (source != o[1])
          ipp::Copy(source, o[1], count);
        ProcessBypassed(o[1], count, 1);
      } else if (detail::ZeroesUnprocessedChannel(mode)) {
        ipp::Zero(o[1], count);
        ProcessBypassed(o[1], count, 1);
      }
      if (detail::SwapsStereoChannels(mode)) {
        if (i != nullptr) std::swap(i[0], i[1]);
        std::swap(o[0], o[1]);
      }
      if (detail::GetChannelMode(mode).midSide != 0)
        VecSumDifference(o[0], o[1], o[0], o[1], count);
    }
  } else if (IsSurroundMode(mode)) {
    const int32_t c = std::min(ProcessChannelCount, Surround.ChannelGain.Count());
    for (int32_t bus = 0; bus < outputBuses; ++bus) {
      for (int32_t k = 0; k < c; ++k) {
        const double gain = Surround.ChannelGain[k];
        float* channel = outputs[bus * stride + k];
        if (gain != 1.0 && channel != nullptr)
          ipp::MulC(static_cast<float>(gain), channel, count);
      }
    }
  }
}

void ZAudioPlugin::StoreDoubleArray(const ZStoreContext& context, double* values, int32_t count,
                                    const ZString& prefix, int32_t first, double defaultValue) {
  ZXMLItem& item = *context.item;
  for (int32_t i = 0; i < count; ++i) {
    ZString name = prefix;
    name.Append(ZString::FromInteger(first + i, 10, 0, u' '));
    const ZXMLKey key(name);
    if (context.IsStoring()) {
      if (std::fabs(values[i] - defaultValue) >= 1e-10) item.SetAttribute(key, ZVariant(values[i]));
    } else if (const ZXMLItem* sub = item.FindSubItem(name)) {
      values[i] = sub->GetRequiredAttribute(ZXMLKey("value")).GetDouble();
    } else if (item.HasAttribute(key)) {
      values[i] = item.GetAttribute().GetDouble();
    } else {
      values[i] = defaultValue;
    }
  }
}

bool ZAudioPlugin::SetChannelModeName(const ZString& name) {
  const int32_t mode = detail::FindChannelMode(name);
  if (mode < 0) return false;
  ChannelMode = mode;
  return true;
}

ZString ZAudioPlugin::GetChannelModeName() const {
  return detail::ChannelModeName(std::clamp(ChannelMode, 0, detail::kChannelModeCount - 1));
}
