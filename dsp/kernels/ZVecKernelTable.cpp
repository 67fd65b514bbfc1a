#include "dsp/kernels/ZVecKernelTable.h"

#include "dsp/kernels/ZVecDispatch.h"
#include "io/ZProcessorLevel.h"

ZVecBuild VecBuildFor(ZVecBuildRow row, int level) {
  if (level < 8 || row == ZVecBuildRow::Single) {
    return ZVecBuild::Baseline;
  }
  if (level == 8) {
    return ZVecBuild::Avx2;
  }
  switch (row) {
    case ZVecBuildRow::Full:
      return ZVecBuild::Avx512;
    case ZVecBuildRow::Avx2Top:
      return ZVecBuild::Avx2;
    case ZVecBuildRow::Avx2Only:
    case ZVecBuildRow::Single:
      break;
  }
  return ZVecBuild::Baseline;
}

namespace {

// Slot numbers are fixed: ascending, each used once, all inside the table.
constexpr int kSlots[] = {
#define LOWDRIFT_VEC_SLOT_NUMBER(slot, name, row, ret, params) slot,
    LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_SLOT_NUMBER)
#undef LOWDRIFT_VEC_SLOT_NUMBER
};

constexpr bool SlotsAreValid() {
  int previous = -1;
  for (int slot : kSlots) {
    if (slot <= previous || slot >= kVecKernelSlots) {
      return false;
    }
    previous = slot;
  }
  return true;
}
static_assert(SlotsAreValid(), "kernel slots must ascend and lie inside the table");

constexpr const ZVecKernelBuilds* kBuilds[kVecBuildCount] = {
    &kVecBuildsBaseline, &kVecBuildsAvx2, &kVecBuildsAvx512};

template <typename Signature>
struct Resolver;

// One resolver per kernel: picks the body for this processor, stores it in the kernel's slot
// and runs the first call with it, so the first call already computes its result. Threads that
// make the first call together each store the same body.
template <typename Result, typename... Args>
struct Resolver<Result(Args...)> {
  using Pointer = Result (*)(Args...);

  template <ZVecSlot<Result(Args...)> ZVecKernelTable::*Slot, Pointer ZVecKernelBuilds::*Kernel,
            ZVecBuildRow Row>
  static Result Resolve(Args... args) {
    const Pointer body = VecChooseBody(Row, GetProcessorLevel(), Kernel, kBuilds);
    (VecKernelTable.*Slot).Set(body);
    return body(args...);
  }
};

}  // namespace

constinit ZVecKernelTable VecKernelTable = {
#define LOWDRIFT_VEC_TABLE_ENTRY(slot, name, row, ret, params)                            \
  ZVecSlot<ret params>(&Resolver<ret params>::Resolve<&ZVecKernelTable::name,             \
                                                      &ZVecKernelBuilds::name, ZVecBuildRow::row>),
    LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_TABLE_ENTRY)
#undef LOWDRIFT_VEC_TABLE_ENTRY
};
