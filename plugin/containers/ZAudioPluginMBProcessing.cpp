#include <algorithm>
#include <array>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/containers/ZAudioPluginMB.h"
#include "plugin/containers/ZAudioPluginMBRamp.h"
#include "platform/ipp/IppVector.h"

using detail::MBApplyGainPair;
using detail::MBDecibelFactor;
using detail::MBRamp;

void ZAudioPluginMB::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  try {
    const int32_t stride = GetChannelStride();
    const int32_t channels = std::min(ActiveChannelCount, stride);
    const int32_t inBuses = GetInputBusCount();
    const int32_t outBuses = GetOutputBusCount();
    if (count > blockCapacity_ || Bands.empty() ||
        stride * std::max(inBuses, outBuses) > kMaxChannelPointers) {
      CopyChannels(inputs, outputs, count);
      return;
    }
    const bool analyse = (MBFlags & kFixedBands) == 0 && inBuses >= 1 &&
                         (EditorShown.load(std::memory_order_relaxed) ||
                          Analyzer.EnableWhenHidden.load(std::memory_order_relaxed));
    if (analyse)
      Analyzer.FeedInputTap(inputs, inBuses == 2 ? inputs + stride : inputs, count, channels);
    // The second lock is held (shared) for the whole block, so no rebuild can run meanwhile.
    // Designs that need other storage stay dirty for ApplyDeferredChanges.
    if (CrossoverDirty.load(std::memory_order_relaxed)) {
      if (!RebuildFitsStorage())
        deferredChanges_.Defer();
      else if (CrossoverDirty.exchange(false, std::memory_order_relaxed))
        RebuildCrossover(CrossoverType, false);
    }

    BlockGains gains;
    double outStart = OutputGainFactor;
    double outEnd = OutputGainFactor;
    if ((MBFlags & kHasInputGain) != 0) {
      const MBRamp r = MBRamp::Take(InputGainParameter);
      gains.inputStart = MBDecibelFactor(r.start);
      gains.inputEnd = MBDecibelFactor(r.end);
    }
    if ((MBFlags & kHasOutputGain) != 0) {
      const MBRamp r = MBRamp::Take(OutputGainParameter);
      outStart *= MBDecibelFactor(r.start);
      outEnd *= MBDecibelFactor(r.end);
    }
    if ((MBFlags & kHasTempGain) != 0) {
      const MBRamp t = MBRamp::Take(TempGainParameter);
      gains.inputStart *= MBDecibelFactor(t.start);
      gains.inputEnd *= MBDecibelFactor(t.end);
      outStart *= MBDecibelFactor(-TempGainOutputFactor * t.start);
      outEnd *= MBDecibelFactor(-TempGainOutputFactor * t.end);
    }
    const auto weight = [count](ZPercentParameter& parameter, bool one, bool zero, float& start,
                                float& step, bool& ramping) {
      if (one || zero) {
        start = one ? 1.0f : 0.0f;
        step = 0.0f;
        ramping = false;
        return;
      }
      const MBRamp r = MBRamp::Take(parameter);
      start = static_cast<float>(r.start);
      step = static_cast<float>((r.end - r.start) / count);
      ramping = r.end != r.start;
    };
    if ((MBFlags & kHasDryWet) != 0) {
      weight(DryWetParameter, DryWet100, DryWet0, gains.wetStart, gains.wetStep, gains.wetRamping);
      gains.wetEnd = gains.wetStart + static_cast<float>(count) * gains.wetStep;
    }
    if ((MBFlags & kHasDry) != 0)
      weight(DryWet2Parameter, DryWet2100, DryWet20, gains.dryStart, gains.dryStep,
             gains.dryRamping);

    // Channel buffers: sum, band inputs, band outputs, each count samples per channel.
    float* storage = blockStorage_.data();
    std::array<float*, kMaxChannelPointers> sum{};
    std::array<float*, kMaxChannelPointers> bandIn{};
    std::array<float*, kMaxChannelPointers> bandOut{};
    const auto carve = [&](std::array<float*, kMaxChannelPointers>& table, int32_t buses) {
      for (int32_t bus = 0; bus < buses; ++bus)
        for (int32_t c = 0; c < channels; ++c) {
          table[static_cast<size_t>(bus * stride + c)] = storage;
          storage += count;
        }
    };
    carve(sum, outBuses);
    carve(bandIn, inBuses);
    carve(bandOut, outBuses);
    for (int32_t bus = 0; bus < outBuses; ++bus)
      for (int32_t c = 0; c < channels; ++c)
        ipp::Zero(sum[static_cast<size_t>(bus * stride + c)], count);

    const float* level = nullptr;
    if (CrossoverType == kLevel) {
      RebuildCrossover(kLevel, true);
      const MBRamp v = MBRamp::Take(LevelValueParameter);
      float* buffer = levelBuffer_.data();
      const double step = (v.end - v.start) / count;
      for (int32_t i = 0; i < count; ++i) {
        const double value = v.start + i * step;
        buffer[i] = static_cast<float>(8.685889638065037 *
                                       std::log(std::max(value * value, 0.0001)));
      }
      level = buffer;
    }

    for (ZSignalChannels& signals : BandGainSignals) signals.Discard();
    blockInputs_ = inputs;
    float** outTable = bandOut.data();
    if (BandCount <= 1) {
      outTable = Master ? sum.data() : outputs;
      SplitBand(gains, 0, inputs, bandIn.data(), count, level);
      ProcessBand(gains, 0, bandIn.data(), outTable, sum.data(), count);
    } else if (CrossoverType == kSerial) {
      for (int32_t b = 0; b < BandCount; ++b) {
        SplitBand(gains, b, b == 0 ? inputs : outputs, bandIn.data(), count, level);
        ProcessBand(gains, b, bandIn.data(), outputs, outputs, count);
      }
      outTable = outputs;
    } else {
      for (int32_t b = 0; b < BandCount; ++b) {
        SplitBand(gains, b, inputs, bandIn.data(), count, level);
        ProcessBand(gains, b, bandIn.data(), bandOut.data(), sum.data(), count);
      }
      outTable = sum.data();
    }
    blockInputs_ = nullptr;
    MixGainSignals(channels, count);

    if (std::fabs(outStart - 1.0) >= 1e-10 || std::fabs(outEnd - 1.0) >= 1e-10) {
      if ((MBFlags & kHasDryWet) != 0 && MBDryWetAffectsOutputGain) {
        outStart = (1.0 - gains.wetStart) + outStart * gains.wetStart;
        outEnd = (1.0 - gains.wetEnd) + outEnd * gains.wetEnd;
      }
      const auto step = static_cast<float>((outEnd - outStart) / count);
      for (int32_t bus = 0; bus < outBuses; ++bus)
        for (int32_t c = 0; c < channels; ++c) {
          float* x = outTable[bus * stride + c];
          if (std::fabs(outEnd - outStart) < 1e-10)
            ipp::MulC(static_cast<float>(outStart), x, count);
          else
            MBApplyGainPair(x, x, count, static_cast<float>(outStart), step);
        }
    }

    const bool copyOut = outTable != outputs;
    if (Master && ((MBFlags2 & kMasterSwitchable) == 0 || MasterEnabled)) {
      Master->ProcessBlock(outTable, outputs, count, GetPluginTransport());
    } else if (copyOut) {
      for (int32_t bus = 0; bus < outBuses; ++bus)
        for (int32_t c = 0; c < channels; ++c)
          ipp::Copy(outTable[bus * stride + c], outputs[bus * stride + c], count);
    }
    if (analyse && outBuses >= 1) Analyzer.FeedOutputTap(outputs, count, channels);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::ProcessBasicPlugin"));
  }
}

void ZAudioPluginMB::MixGainSignals(int32_t channels, int32_t /*count*/) {
  float w = 1.0f;
  if ((MBFlags & kHasDryWet) != 0)
    w = DryWet100 ? 1.0f : DryWet0 ? 0.0f : static_cast<float>(DryWetParameter.GetProcessing());
  const bool passOn = Parent != nullptr && (GetPluginFlags() & kRequestsGainSignals) != 0;
  for (ZSignalChannels& signals : BandGainSignals) {
    const int32_t length = signals.GetLength();
    if (length == 0) continue;
    const int32_t kept = std::min(signals.GetChannelCount(), channels);
    if (w != 1.0f) {
      for (int32_t c = 0; c < kept; ++c) {
        float* g = signals.GetChannel(c);
        for (int32_t i = 0; i < length; ++i) g[i] = w * g[i] + (1.0f - w);
      }
    }
    if (passOn) Parent->ReceiveGainSignals(*this, signals.GetChannels(), length, kept);
  }
}

void ZAudioPluginMB::ProcessBand(const BlockGains& gains, int32_t band, float** bandInputs,
                                 float** outputs, float** sums, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ActiveChannelCount, stride);
  const int32_t inBuses = GetInputBusCount();
  const int32_t outBuses = GetOutputBusCount();
  const int32_t shared = std::min(inBuses, outBuses);
  const auto index = static_cast<size_t>(band);
  const bool bypassed = BandBypassParameters[index]->IsOn();
  const bool muted = BandMuteParameters[index]->IsOn();
  const bool serial = CrossoverType == kSerial;
  const auto each = [&](int32_t buses, auto&& f) {
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < channels; ++c) f(bus * stride + c);
  };
  if (bypassed) {
    if (serial) each(shared, [&](int32_t k) { ipp::Copy(bandInputs[k], outputs[k], count); });
  } else {
    Bands[index]->ProcessBlock(bandInputs, outputs, count, GetPluginTransport());
    if ((MBFlags & kHasDryWet) != 0) MixBandDryWet(gains, band, bandInputs, outputs, count);
  }
  if (outputs == sums || serial) return;
  if (BandCount >= 2) {
    if (muted) return;
    // A bypassed band adds its input, which exists only on the buses that have an input.
    each(outBuses, [&](int32_t k) {
      const float* source = outputs[k];
      if (bypassed) source = k / stride < inBuses ? bandInputs[k] : nullptr;
      if (source != nullptr) ipp::Add(source, sums[k], count);
    });
  } else if (muted) {
    each(shared, [&](int32_t k) { ipp::Zero(outputs[k], count); });
  } else if (bypassed) {
    each(shared, [&](int32_t k) { ipp::Copy(bandInputs[k], outputs[k], count); });
  }
}

void ZAudioPluginMB::MixBandDryWet(const BlockGains& gains, int32_t band, float** dryInputs,
                               float** outputs, int32_t count) {
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ActiveChannelCount, stride);
  const int32_t shared = std::min(GetInputBusCount(), GetOutputBusCount());
  const bool hasDry = (MBFlags & kHasDry) != 0;
  const bool delayed = (MBFlags2 & kBandLatencyCompensation) != 0 && CrossoverType != kSerial &&
                       DryDelays.inUse && band < DryDelays.bands;
  const double w = gains.wetStart;
  const double dw = gains.wetStep;
  const double d = hasDry ? gains.dryStart : 1.0 - w;
  const double dd = hasDry ? gains.dryStep : -dw;
  const bool ramped = std::fabs(dw) >= 1e-10 || (hasDry && std::fabs(dd) >= 1e-10);
  if (!delayed && hasDry && !gains.wetRamping && !gains.dryRamping &&
      std::fabs(w - 1.0) >= 1e-10) {
    // The wet weight alone reaches every output bus.
    for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus)
      for (int32_t c = 0; c < channels; ++c)
        ipp::MulC(static_cast<float>(w), outputs[bus * stride + c], count);
  }
  int32_t line = 0;
  for (int32_t bus = 0; bus < shared; ++bus) {
    for (int32_t c = 0; c < channels; ++c, ++line) {
      float* p = outputs[bus * stride + c];
      const float* dry = dryInputs[bus * stride + c];
      if (delayed && line < DryDelays.linesPerBand) {
        DryDelays.Line(band, line).Process(dry, dryScratch_.data(), count);
        dry = dryScratch_.data();
      }
      if (ramped) {
        for (int32_t i = 0; i < count; ++i)
          p[i] = static_cast<float>(p[i] * (w + i * dw) + dry[i] * (d + i * dd));
      } else if (delayed || (hasDry && (gains.wetRamping || gains.dryRamping))) {
        VecLinCombInPlace(p, dry, count, static_cast<float>(w), static_cast<float>(d));
      } else if (hasDry) {
        if (std::fabs(d) >= 1e-10) VecAddScaled(p, dry, count, static_cast<float>(d));
      } else if (std::fabs(w - 1.0) >= 1e-10) {
        VecLinCombInPlace(p, dry, count, static_cast<float>(w), static_cast<float>(d));
      }
    }
  }
}

void ZAudioPluginMB::ProcessBypassed(float* channel, int32_t count, int32_t channelIndex) {
  try {
    if (BandCount < 2 || CrossoverType != kAnalog || channelIndex < 0 ||
        channelIndex >= static_cast<int32_t>(AnalogStates.size()))
      return;
    AnalogCrossover.ProcessAllPass(*AnalogStates[static_cast<size_t>(channelIndex)], channel,
                                   channel, count);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::ProcessBypassed"));
  }
}

void ZAudioPluginMB::ProcessUpdate() {
  try {
    ApplyDeferredChanges();
    if (EditorShown.load(std::memory_order_relaxed)) ZAudioPlugin::ProcessUpdate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::ProcessUpdate"));
  }
}
