#pragma once
// FFTW's wisdom reader takes any letter for a digit and aborts the process on a record whose flag
// fields do not fit the bit fields it keeps them in, so a damaged wisdom file in the user data
// folder would end the host. Wisdom text is checked against the form FFTW exports first.

#include <string_view>

namespace ipp::detail {

// Whether text has the form FFTW exports: "(" a version word, a wisdom word and four hex words,
// then records "(" name, decimal register, the two flag words (below 2^20), the time-limit word
// (below 2^9) and four signature words ")", each hex word "#x" and one to eight hex digits, and
// the closing ")". Names are letters, digits, "_", "-" and "." (at most 64).
bool IsWellFormedWisdom(std::string_view text);

}  // namespace ipp::detail
