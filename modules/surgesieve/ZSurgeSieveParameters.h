#pragma once
// The programmable filter's own parameter classes: the filter frequency kept as the natural
// logarithm of Hz, the frequency in octaves of the per-path processing (in Hz from 440 Hz while
// the pitch mode is "Constant"), and the algorithm text.

#include <mutex>

#include "core/ZString.h"
#include "plugin/parameters/ZNumberParameter.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZNumericValue.h"

// ln(Hz) on a linear range; every text shows and reads Hz.
class ZLnFrequencyValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

  // A period p in seconds sets ln(1 / p); refused for p <= 1e-10.
  bool SetFromSeconds(double seconds) override;

 protected:
  ZString FormatValue(double value) const override;
  // Only a positive frequency is taken ("1 kHz" and "1000" alike).
  bool ParseDisplayText(const ZString& text, double& value) const override;
};

// Named apart from the framework's log10-stored frequency parameter: this one stores ln(Hz).
class ZLnFrequencyParameter : public ZNumberParameterT<ZLnFrequencyValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;
};

// Octaves relative to the path's pitch; with the linked pitch mode at "Constant" (1) the octaves
// count from 440 Hz and texts are in Hz.
class ZOctaveFrequencyValue : public ZNumericValue {
 public:
  static constexpr int32_t kConstantPitch = 1;

  using ZNumericValue::ZNumericValue;

  void SetPitchMode(const ZSwitchParameter* mode) noexcept { pitchMode_ = mode; }

 protected:
  ZString FormatValue(double value) const override;
  bool ParseDisplayText(const ZString& text, double& value) const override;

 private:
  bool IsConstantPitch() const noexcept;

  const ZSwitchParameter* pitchMode_ = nullptr;
};

class ZOctaveFrequencyParameter : public ZNumberParameterT<ZOctaveFrequencyValue> {
 public:
  using ZNumberParameterT::ZNumberParameterT;

  // Range -8 .. 8 octaves at value 0, registered with its texts, format "{+0.02} oct", and the
  // pitch mode that decides how the value reads.
  static void Setup(ZOctaveFrequencyParameter& parameter, ZParameterOwner* owner,
                    const ZString& name, const ZString& key, const ZString& helpText,
                    const ZSwitchParameter& pitchMode);
};

// The algorithm text. Stored as the text under its key; a new text fires OnTextChanged on the
// thread that set it. The list of algorithm files a folder scan offers is not kept here.
class ZAlgorithmParameter : public ZParameter {
 public:
  static constexpr int32_t kKindAlgorithmText = 6;

  explicit ZAlgorithmParameter(const char* defaultText);

  int32_t GetKind() const override { return kKindAlgorithmText; }
  // The file title of the text, after the last "\" or "/" and before the last ".", whatever
  // the position: the text is the value.
  ZString NormalizedToText(double normalized) const override;
  // Only the title shown reads, as the position the parameter has.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
  void Serialize(const ZStoreContext& context, bool generic) override;

  // [any thread]
  ZString GetText() const;
  // Fires OnTextChanged when the text differs from the current one.
  void SetText(const ZString& text);
  const ZString& GetDefaultText() const noexcept { return default_; }

  ZEvent<ZParameterEvent> OnTextChanged;

 private:
  mutable std::mutex mutex_;
  ZString text_;
  ZString default_;
};
