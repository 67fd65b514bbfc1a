#include "dsp/blocks/ZShapeTable.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ZAudioBlock.h"
#include "dsp/kernels/ZVecKernelTable.h"

namespace {

using ShapeSlot = ZVecSlot<void LOWDRIFT_VEC_SHAPE_PARAMS>;

// Kernels 9 to 37: mode m runs kernel 8 + m.
constexpr std::array<ShapeSlot ZVecKernelTable::*, ZShapeTable::kModeCount - 1> kShapeKernels = {
    &ZVecKernelTable::VecWarpSkewLookup,        &ZVecKernelTable::VecWarpExpLookup,
    &ZVecKernelTable::VecWarpSqueezeLookup,     &ZVecKernelTable::VecDepthScale15,
    &ZVecKernelTable::VecEdgeFadeMul,           &ZVecKernelTable::VecRaisedCosineMul,
    &ZVecKernelTable::VecSineHarmonicMul,       &ZVecKernelTable::VecWarpSquare15,
    &ZVecKernelTable::VecEdgeFadeMul2,          &ZVecKernelTable::VecRaisedCosineMul2,
    &ZVecKernelTable::VecWarpPowLookup,         &ZVecKernelTable::VecWarpSumLookup,
    &ZVecKernelTable::VecWarpDoubleCycleLookup, &ZVecKernelTable::VecWarpMirrorSkewLookup,
    &ZVecKernelTable::VecWarpExpLookup2,        &ZVecKernelTable::VecWarpReverseAfterLookup,
    &ZVecKernelTable::VecTableMorph,            &ZVecKernelTable::VecSignFlipAbove,
    &ZVecKernelTable::VecFoldAbove,             &ZVecKernelTable::VecClipBelow,
    &ZVecKernelTable::VecGateBelow,             &ZVecKernelTable::VecWarpSignedExp,
    &ZVecKernelTable::VecWarpQuantize,          &ZVecKernelTable::VecTableRingOffset,
    &ZVecKernelTable::VecTableAmpMod,           &ZVecKernelTable::VecTableCrossfadeMod,
    &ZVecKernelTable::VecTableCrossfadeMod2,    &ZVecKernelTable::VecDepthMap8,
    &ZVecKernelTable::VecDepthMap2};

constexpr int32_t kStackFloats = 1024;

// count floats: on the stack up to kStackFloats, else a pooled block given back at the end.
class ScratchFloats {
 public:
  explicit ScratchFloats(int32_t count)
      : block_(count > kStackFloats
                   ? ZAudioBlock::Allocate(count * static_cast<int32_t>(sizeof(float)))
                   : nullptr) {}
  ScratchFloats(const ScratchFloats&) = delete;
  ScratchFloats& operator=(const ScratchFloats&) = delete;
  ~ScratchFloats() { ZAudioBlock::Release(block_); }
  float* Data() noexcept {
    return block_ != nullptr ? static_cast<float*>(block_->data) : stack_.data();
  }

 private:
  ZAudioBlock* block_;
  std::array<float, kStackFloats> stack_;
};

}  // namespace

void ApplyShapeMode(const float* const* table, int32_t mode, float* out, const float* phases,
                    const float* controls, int32_t shift, int32_t count, bool cubic) {
  if (mode == 0) {
    if (cubic) {
      VecTableLookupCubic(table, out, phases, count);
    } else {
      VecTableLookup(table, out, phases, count);
    }
    return;
  }
  if (mode < 1 || mode >= ZShapeTable::kModeCount) return;
  (VecKernelTable.*kShapeKernels[static_cast<size_t>(mode - 1)])(table, out, phases, controls,
                                                                  shift, count, cubic);
}

double ZShapeTable::Sample(const float* const* table, int32_t kind, float* out, double startPhase,
                           double increment, double startPosition, double positionIncrement,
                           int32_t count, bool cubic) {
  if (kind == 0) {
    return cubic ? VecTableOscCubic(table, out, startPhase, increment, count)
                 : VecTableOscLinear(table, out, startPhase, increment, count);
  }
  if (count <= 0) return startPhase;
  ScratchFloats phases(count);
  const double next = VecPhaseRamp32(phases.Data(), startPhase, increment, count);
  const bool moving = std::fabs(positionIncrement) >= 1e-10;
  ScratchFloats positions(moving ? count : 1);
  float* p = positions.Data();
  if (moving) {
    for (int32_t i = 0; i < count; ++i) {
      p[i] = static_cast<float>(std::clamp(startPosition + i * positionIncrement, 0.0, 1.0));
    }
  } else {
    p[0] = static_cast<float>(std::clamp(startPosition, 0.0, 1.0));
  }
  // Shift 30 reads entry 0 for every sample of a block this size.
  ApplyShapeMode(table, kind, out, phases.Data(), p, moving ? 0 : 30, count, cubic);
  return next;
}
