#include "dsp/filters/ZPairedCascade.h"

#include "dsp/filters/ZFilterPairForm.h"
#include "dsp/kernels/ZVecKernelTable.h"

#include <algorithm>
#include <cmath>

namespace {

// The least |A(1)| = |(1 - p1)(1 - p2)| of a section's poles p1, p2 that a pair takes. Why: the
// fourth-order form of two sections whose poles crowd z = 1 keeps too few digits, and its
// state crosses into it and back at every block, so a cascade near DC (a 50 Hz shelf at 96 kHz
// and above, an 80 Hz bell at 96 kHz) would sound a little different at every block size. Such
// a section runs on its own, as exact there as anywhere; at 48 kHz a band pairs from about
// 42 Hz up.
constexpr double kPairingFloor = 3e-5;

// The shortest run that pairs. Why: a pair's states cross into the pair form and back at every
// run, about a hundred instructions a pair, and a fourth-order section saves about 1.4 a sample
// over its two sections: below some 85 samples (a short host block's run) the sections alone
// cost less, and they need no crossing.
constexpr int32_t kPairingLength = 96;

bool PairsWell(const ZFilter& section) noexcept {
  return std::fabs(1.0 - section.fb1 - section.fb2) >= kPairingFloor;
}

}  // namespace

void ZPairedCascade::Add(ZFilter& section, ZFilterState& state) noexcept {
  sections_[n_] = &section;
  states_[n_] = &state;
  if (++n_ == kRun) Run();
}

void ZPairedCascade::Finish() noexcept {
  if (n_ > 0 || !ran_) Run();
}

void ZPairedCascade::Run() noexcept {
  // Sections pair as the kernel pairs them, each at an even position with the next; a pair one
  // of whose sections has poles that crowd z = 1 runs as two sections instead, so that a
  // single low band does not keep the others from pairing. Runs of pairs and of sections each
  // go through the kernel at once. A short run pairs none.
  const bool pairing = count_ >= kPairingLength;
  const auto pairsAt = [&](int32_t i) {
    return pairing && i + 1 < n_ && PairsWell(*sections_[i]) && PairsWell(*sections_[i + 1]);
  };
  int32_t start = 0;
  do {
    const bool pairs = pairsAt(start);
    int32_t end = start + 2;
    while (end < n_ && pairsAt(end) == pairs) end += 2;
    // An odd last section runs alone at the end of the pairs before it.
    if (pairs && end == n_ - 1) end = n_;
    // Without any section at all the kernel copies the block.
    RunSpan(start, std::min(end, n_), pairs);
    start = end;
  } while (start < n_);
  ran_ = true;
  n_ = 0;
}

void ZPairedCascade::RunSpan(int32_t first, int32_t last, bool pairs) noexcept {
  ZFilter** const sections = sections_ + first;
  ZFilterState** const states = states_ + first;
  const int32_t n = last - first;
  if (pairs) {
    // The kernel pairs only when its first section allows it. Written only when unset: owners
    // that copy their sections for a display set it at design time, so no block writes it.
    if (!sections[0]->allowPairing) sections[0]->allowPairing = true;
    for (int32_t j = 0; j + 1 < n; j += 2) {
      // Partnered here, without states, the kernel's own pairing keeps the converted ones.
      const ZFilterPair& pair = *sections[j]->CombineWith(*sections[j + 1], nullptr, nullptr);
      ZToPairForm(pair, *sections[j], *sections[j + 1], *states[j], *states[j + 1]);
    }
  }
  VecProcessFloatAsDouble2(sections, states, n, from_, out_, count_, pairs);
  if (pairs) {
    for (int32_t j = 0; j + 1 < n; j += 2)
      ZToSectionForm(*sections[j]->pairRoom, *sections[j], *sections[j + 1], *states[j],
                     *states[j + 1]);
  }
  from_ = out_;
}
