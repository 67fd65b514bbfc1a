// The per-block cost of a gliding multiparameter that drives eight targets, with and without a
// formula on every link: one block of 512 samples at 48 kHz.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "plugin/parameters/ZParameterSetup.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

class BenchRig : public ZMultiParameterRig {
 public:
  explicit BenchRig(bool formulas) : ZMultiParameterRig(2) {
    for (size_t i = 0; i < targets.size(); ++i) {
      names[i] = ZString("Target ");
      names[i].Append(ZString::FromInteger(static_cast<int64_t>(i), 10, 0, u' '));
      targets[i] = std::make_unique<ZNumberParameter>(ZValueRef<double>::Own(0.0), 0.0, 1.0);
      ZParameter::SetupSimple(*targets[i], this, names[i], {}, {});
    }
    Start();
    for (size_t i = 0; i < targets.size(); ++i) {
      ZMultiParameterLink& link = AddLink(0, names[i].ToUtf8().c_str());
      link.SetFullRange(static_cast<int32_t>(i % 5));
      if (formulas) {
        link.SetExpression(ZString("x*x+mp2*0.1"));
        link.SetExpressionEnabled(true);
        link.CompileExpression(false);
      }
    }
    MP(0).Speed.GetValue().Set(10.0);
    MP(0).Speed.Changed(MP(0).Speed.GetNormalized());
  }

  std::array<ZString, 8> names;
  std::array<std::unique_ptr<ZNumberParameter>, 8> targets;
};

void RunGlide(benchmark::State& state, bool formulas) {
  BenchRig rig(formulas);
  ZMultiParameter& mp = rig.MP(0);
  double goal = 1.0;
  for (auto _ : state) {
    // Ten seconds for the whole range: the glide never arrives within a run.
    if (!mp.NeedsBlockWork()) {
      goal = 1.0 - goal;
      ZMultiParameterRig::Move(mp, goal);
    }
    rig.UpdateModulatorBlockSize(512);
    rig.ProcessAudio_Prepare(nullptr, 512);
    benchmark::DoNotOptimize(rig.targets[3]->GetNormalized());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}

void BM_MultiParameterGlide(benchmark::State& state) { RunGlide(state, false); }
void BM_MultiParameterGlideWithFormulas(benchmark::State& state) { RunGlide(state, true); }

}  // namespace

BENCHMARK(BM_MultiParameterGlide);
BENCHMARK(BM_MultiParameterGlideWithFormulas);
