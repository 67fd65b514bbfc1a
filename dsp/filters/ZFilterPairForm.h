#pragma once
// The two forms the history of two cascaded sections takes. Each section's own state (the
// section form) is what VecBiquad and an unpaired cascade keep; a pair of the cascade kernels
// keeps the last four inputs and outputs of the fourth-order section in the same two states
// (the pair form: a.x1, a.x2, b.x1, b.x2 the inputs, a.y1, a.y2, b.y1, b.y2 the outputs, most
// recent first). A conversion keeps the known inputs and outputs and chooses the rest so that
// the output without further input goes on exactly as before, so a cascade can change between
// paired and unpaired running (or change its partners) without a click.

#include "dsp/filters/ZFilter.h"

// The states a of first and b of second (pair their product) from the section form into the
// pair form, and back.
void ZToPairForm(const ZFilterPair& pair, const ZFilter& first, const ZFilter& second,
                 ZFilterState& a, ZFilterState& b) noexcept;
void ZToSectionForm(const ZFilterPair& pair, const ZFilter& first, const ZFilter& second,
                    ZFilterState& a, ZFilterState& b) noexcept;
