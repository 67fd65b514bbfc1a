#include "plugin/algorithm/ZAlgorithmContext.h"

#include <algorithm>

namespace {

enum ZAlgorithmVariableCell : int32_t {
  kCellSr,
  kCellF,
  kCellQ,
  kCellC,
  kCellD,
  kCellChannel,
  kCellChannels,
  kCellTime,
  kCellSampleRate,
};

const float kAlgorithmSilence = 0.0f;

}  // namespace

const ZAlgorithmChannel& ZAlgorithmChannel::Silent() noexcept {
  static const ZAlgorithmChannel silent{0,
                                        {&kAlgorithmSilence, 31},
                                        {&kAlgorithmSilence, 31},
                                        {&kAlgorithmSilence, 31},
                                        {&kAlgorithmSilence, 31}};
  return silent;
}

ZAlgorithmVariables::ZAlgorithmVariables() {
  table_.AddVariable(ZString("sr"), 48000.0);
  table_.AddVariable(ZString("f"), 1000.0);
  table_.AddVariable(ZString("q"), 0.5);
  table_.AddVariable(ZString("c"), 0.0);
  table_.AddVariable(ZString("d"), 1.0);
  table_.AddVariable(ZString("channel"), 0.0);
  table_.AddVariable(ZString("channels"), 1.0);
  table_.AddVariable(ZString("time"), 0.0);
  table_.AddVariable(ZString("samplerate"), 0.0);
}

const ZExpression& ZAlgorithmVariables::Bind(const ZAlgorithmContext& context,
                                             const ZAlgorithmChannel& channel,
                                             int32_t sampleIndex) {
  table_.Value(kCellSr) = context.sampleRate;
  table_.Value(kCellF) = channel.f.At(sampleIndex);
  table_.Value(kCellQ) = channel.q.At(sampleIndex);
  table_.Value(kCellC) = channel.c.At(sampleIndex);
  table_.Value(kCellD) = channel.d.At(sampleIndex);
  table_.Value(kCellChannel) = channel.channel;
  table_.Value(kCellChannels) = context.channels;
  table_.Value(kCellTime) = context.time + sampleIndex * context.samplePeriod;
  table_.Value(kCellSampleRate) = context.sampleRate;
  return table_;
}

void ZAlgorithmContext::SetSampleRate(double rate) noexcept {
  sampleRate = rate;
  samplePeriod = 1.0 / std::max(rate, 1.0);
}
