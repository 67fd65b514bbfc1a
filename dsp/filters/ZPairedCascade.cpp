#include "dsp/filters/ZPairedCascade.h"

#include "dsp/filters/ZFilterPairForm.h"
#include "dsp/kernels/ZVecKernelTable.h"

void ZPairedCascade::Add(ZFilter& section, ZFilterState& state) noexcept {
  sections_[n_] = &section;
  states_[n_] = &state;
  if (++n_ == kRun) Run();
}

void ZPairedCascade::Finish() noexcept {
  if (n_ > 0 || !ran_) Run();
}

void ZPairedCascade::Run() noexcept {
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
