#pragma once
// The programmable filter's own parameter classes: the filter frequency kept as the natural
// logarithm of Hz, the frequency in octaves of the per-path processing (in Hz from 440 Hz while
// the pitch mode is "Constant"), and the algorithm text.

#include <functional>
#include <mutex>

#include "core/ZString.h"
#include "plugin/parameters/ZFileParameter.h"
#include "plugin/parameters/ZNumberParameter.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "values/ZNumericValue.h"

// ln(Hz) on a linear range; every text shows and reads Hz.
class ZLnFrequencyValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

  // A period p in seconds sets ln(1 / p); refused for p <= 1e-10.
  bool SetFromSeconds(double seconds) override;
  // The range is ln of hertz.
  void PrepareTextEditor(ZValueEntryDialog& dialog) override;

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
  // Only while the octaves count from 440 Hz: the note-to-frequency panel over 20 Hz .. 20 kHz.
  void PrepareTextEditor(ZValueEntryDialog& dialog) override;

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

// The algorithm text, over the list of algorithm files in its folder: a position picks a file
// (as the folder-list file parameter does), whose text becomes the algorithm once AcceptFile
// took it; a file that cannot be read or is refused leaves the current algorithm. Stored as the
// text under its key; a new text fires OnTextChanged on the thread that set it.
class ZAlgorithmParameter : public ZFileParameter {
 public:
  // Larger algorithm files are refused unread.
  static constexpr int64_t kMaxFileBytes = 1 << 20;

  explicit ZAlgorithmParameter(const char* defaultText);

  // Lists the algorithm files of folder (the user's algorithm folder); the default text names
  // the file the list starts from.
  void SetupFileList(const ZString& folder);
  // The chosen file's text becomes the algorithm (outside the list lock).
  bool SetNormalized(double normalized) override;
  // The file title of the text, after the last "\" or "/" and before the last ".".
  ZString GetValueText() const override;
  // Only the title shown reads, as the position the parameter has.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
  void Serialize(const ZStoreContext& context, bool generic) override;

  // A chosen file's text: what keeps it from becoming the algorithm, empty when nothing does
  // (unset: every readable file is taken).
  std::function<ZString(const ZString& text)> CheckText;
  // A chosen file that was not taken, with the reason; the current algorithm stays.
  std::function<void(const ZString& path, const ZString& problem)> OnFileRefused;

  // [any thread]
  ZString GetText() const;
  // Fires OnTextChanged when the text differs from the current one.
  void SetText(const ZString& text);
  const ZString& GetDefaultText() const noexcept { return default_; }

  ZEvent<ZParameterEvent> OnTextChanged;

 protected:
  // [under the list lock] Reads and offers the file; its text waits for SetNormalized.
  bool TakeFile(int32_t index) override;

 private:
  mutable std::mutex mutex_;
  ZString text_;
  ZString default_;
  ZString chosenText_;
  bool chosen_ = false;
};
