#include "plugin/algorithm/ZFormulaNode.h"

#include "core/ZException.h"

namespace {

// The cells of a formula table, in the order they are registered: the history interleaved as
// x1, y1, x2, y2, …
enum ZFormulaCell : int32_t {
  kFormulaX,
  kFormulaX1,
  kFormulaY1,
  kFormulaX2,
  kFormulaY2,
  kFormulaX3,
  kFormulaY3,
  kFormulaX4,
  kFormulaY4,
  kFormulaSr,
  kFormulaN,
  kFormulaF,
  kFormulaQ,
  kFormulaC,
  kFormulaD,
};

constexpr const char* kFormulaNames[] = {"x",  "x1", "y1", "x2", "y2", "x3", "y3", "x4",
                                         "y4", "sr", "n",  "f",  "q",  "c",  "d"};

}  // namespace

void ZFormulaNode::SetParameters(const ZStringArray& list) {
  mix_ = ReadParameter(list, 0, kAlgorithmOne);
  formula_ = list.Count() > 1 ? list[1] : ZString();
  if (formula_.Length() > 0) ZExpression::Parse(formula_, ZExpression());
}

std::unique_ptr<ZAlgorithmNodeState> ZFormulaNode::CreateState(const ZAlgorithmContext&) {
  return std::make_unique<ZFormulaNodeState>();
}

void ZFormulaNode::PrepareState(const ZAlgorithmContext& context,
                                ZAlgorithmNodeState& state) const {
  auto& own = static_cast<ZFormulaNodeState&>(state);
  own.program.reset();
  own.tables.clear();
  own.tables.resize(static_cast<size_t>(context.channels > 0 ? context.channels : 0));
  for (ZExpression& table : own.tables) {
    for (const char* name : kFormulaNames) table.AddVariable(ZString::FromCString(name), 0.0);
    table.Value(kFormulaSr) = context.sampleRate;
  }
  if (own.tables.empty() || formula_.Length() == 0) return;
  try {
    own.program = ZExpression::Parse(formula_, own.tables[0]);
  } catch (const ZException&) {
    own.program.reset();
  }
}

float ZFormulaNode::ProcessSample(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                  const ZAlgorithmChannel& channel, int32_t sampleIndex,
                                  float x) const {
  const auto m =
      static_cast<float>(ZAlgorithmClamp(mix_->GetValue(context, channel, sampleIndex), 0.0, 1.0));
  auto& own = static_cast<ZFormulaNodeState&>(state);
  if (m <= 1e-8f || !ZAlgorithmHasChannel(channel, static_cast<int64_t>(own.tables.size()))) {
    return x;
  }
  ZExpression& table = own.tables[static_cast<size_t>(channel.channel)];
  table.Value(kFormulaF) = channel.f.At(sampleIndex);
  table.Value(kFormulaQ) = channel.q.At(sampleIndex);
  table.Value(kFormulaC) = channel.c.At(sampleIndex);
  table.Value(kFormulaD) = channel.d.At(sampleIndex);
  table.Value(kFormulaN) += 1.0;
  table.Value(kFormulaX) = x;
  const float raw = own.program ? static_cast<float>(own.program->Evaluate(table)) : x;
  const auto y = static_cast<float>(ZAlgorithmClamp(raw, -1.0, 1.0));
  for (int32_t k = kFormulaY4; k > kFormulaY1; k -= 2) {
    table.Value(k - 1) = table.Value(k - 3);  // x(k) = x(k-1)
    table.Value(k) = table.Value(k - 2);      // y(k) = y(k-1)
  }
  table.Value(kFormulaX1) = x;
  table.Value(kFormulaY1) = y;
  return x + (y - x) * m;
}

void ZFormulaNode::ProcessBlock(const ZAlgorithmContext& context, ZAlgorithmNodeState& state,
                                const ZAlgorithmChannel& channel, const float* in, float* out,
                                int32_t count) const {
  ProcessBlockBySamples(context, state, channel, in, out, count);
}
