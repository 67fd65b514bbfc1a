#pragma once
// ZBandLimitParameter: a limit between two bands of a crossover, held as log10 of a frequency
// in Hz (20 Hz to 20 kHz) and normally shown and typed as a frequency. A crossover that does
// not split by frequency attaches a presentation value instead (a level, a pan position, a
// percentage); the limit's number stays the same and is then shown and typed in that value's
// terms at the same position of the range.
//
// Threads: the crossover rebuild swaps the presentation while the editor and the host format
// and parse the limit on their own threads, so both run under the parameter's own lock.

#include "core/ZLockable.h"
#include "plugin/parameters/ZNumberParameters.h"

class ZBandLimitParameter : public ZLogParameter {
 public:
  static constexpr double kDefaultFrequency = 440.0;

  // Range log10(20) to log10(20000), default and value log10(440), increments 0.00075 and
  // 0.0075.
  ZBandLimitParameter();

  // [any thread] The position's text: the presentation's, or the frequency.
  ZString NormalizedToText(double n) const override;
  // [any thread] A text that gives no positive frequency is refused.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

  // Null returns to the frequency form. The value must outlive its use here.
  void SetPresentation(const ZNormalizedValue* presentation);
  const ZNormalizedValue* GetPresentation() const;

 private:
  mutable ZCriticalSection lock_;
  const ZNormalizedValue* presentation_ = nullptr;
};
