#include "dsp/filters/ZPairedCascade.h"

#include "dsp/filters/ZFilterPairForm.h"
#include "dsp/kernels/ZVecKernelTable.h"

#include <cmath>

namespace {

// The least |A(1)| = |(1 - p1)(1 - p2)| of a section's poles p1, p2 that a pair takes. Why: the
// fourth-order form of two sections whose poles crowd z = 1 keeps too few digits, and its
// state crosses into it and back at every block, so a cascade near DC (a 50 Hz shelf at 96 kHz
// and above) would sound a little different at every block size. Such a run goes section by
// section, as exact there as anywhere; at 48 kHz every audible band still pairs.
constexpr double kPairingFloor = 2e-5;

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
  bool pairs = count_ >= kPairingLength;
  for (int32_t j = 0; j < n_ && pairs; ++j) pairs = PairsWell(*sections_[j]);
  if (!pairs) {
    VecProcessFloatAsDouble2(sections_, states_, n_, from_, out_, count_, false);
    from_ = out_;
    ran_ = true;
    n_ = 0;
    return;
  }
  // The kernel pairs only when its first section allows it. Written only when unset: owners
  // that copy their sections for a display set it at design time, so no block writes it.
  if (n_ > 0 && !sections_[0]->allowPairing) sections_[0]->allowPairing = true;
  for (int32_t j = 0; j + 1 < n_; j += 2) {
    // Partnered here, without states, the kernel's own pairing keeps the converted ones.
    const ZFilterPair& pair = *sections_[j]->CombineWith(*sections_[j + 1], nullptr, nullptr);
    ZToPairForm(pair, *sections_[j], *sections_[j + 1], *states_[j], *states_[j + 1]);
  }
  VecProcessFloatAsDouble2(sections_, states_, n_, from_, out_, count_, true);
  for (int32_t j = 0; j + 1 < n_; j += 2)
    ZToSectionForm(*sections_[j]->pairRoom, *sections_[j], *sections_[j + 1], *states_[j],
                   *states_[j + 1]);
  from_ = out_;
  ran_ = true;
  n_ = 0;
}
