#include "plugin/algorithm/ZAlgorithmNode.h"

#include <cstring>

namespace {

bool AlgorithmIsNumberUnit(char16_t u) {
  return (u >= '0' && u <= '9') || u == ',' || u == '-' || u == '.';
}

// The control signal that a text names ("f", "q", "c" or "d" in either case), or null.
const ZAlgorithmVariable* AlgorithmSignalNamed(const ZString& text) {
  if (text.Length() != 1) return nullptr;
  switch (text.At(0) | 0x20) {
    case 'f':
      return &kAlgorithmSignalF;
    case 'q':
      return &kAlgorithmSignalQ;
    case 'c':
      return &kAlgorithmSignalC;
    case 'd':
      return &kAlgorithmSignalD;
    default:
      return nullptr;
  }
}

}  // namespace

void ZAlgorithmPassThrough(const float* in, float* out, int32_t count) noexcept {
  if (in != out && count > 0) std::memmove(out, in, sizeof(float) * static_cast<size_t>(count));
}

bool ZAlgorithmNode::AddChild(std::unique_ptr<ZAlgorithmNode>) { return false; }

void ZAlgorithmNode::SetParameters(const ZStringArray&) {}

std::unique_ptr<ZAlgorithmNodeState> ZAlgorithmNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZAlgorithmNodeState>();
}

void ZAlgorithmNode::PrepareState(const ZAlgorithmContext&, ZAlgorithmNodeState&) const {}

void ZAlgorithmNode::GrowState(const ZAlgorithmContext&, ZAlgorithmNodeState&) const {}

ZAlgorithmValuePtr ZAlgorithmNode::ReadParameter(const ZStringArray& list, int32_t index,
                                                 const ZAlgorithmValue& fallback) {
  if (index >= list.Count() || list[index].Length() == 0) return fallback.Clone();
  const ZString& text = list[index];
  if (const ZAlgorithmVariable* signal = AlgorithmSignalNamed(text)) return signal->Clone();
  bool number = true;
  for (int32_t i = 0; i < text.Length() && number; ++i) number = AlgorithmIsNumberUnit(text.At(i));
  if (number) return std::make_unique<ZAlgorithmConstant>(text.ToNumber());
  return std::make_unique<ZAlgorithmExpression>(text);
}

void ZAlgorithmNode::ProcessBlockBySamples(const ZAlgorithmContext& context,
                                           ZAlgorithmNodeState& state,
                                           const ZAlgorithmChannel& channel, const float* in,
                                           float* out, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) out[i] = ProcessSample(context, state, channel, i, in[i]);
}
