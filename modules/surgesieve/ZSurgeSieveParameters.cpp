#include "modules/surgesieve/ZSurgeSieveParameters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZLockable.h"
#include "core/ZPath.h"
#include "core/ZValueTexts.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"
#include "values/ZValueTextReaders.h"

// --- ZLnFrequencyValue ----------------------------------------------------------------------

bool ZLnFrequencyValue::SetFromSeconds(double seconds) {
  if (!(seconds - 1e-10 > 0.0)) return false;
  Set(std::log(1.0 / seconds));
  return true;
}

void ZLnFrequencyValue::PrepareTextEditor(ZValueEntryDialog& dialog) {
  detail::AddFrequencyPanel(dialog, std::exp(GetMin()), std::exp(GetMax()));
}

ZString ZLnFrequencyValue::FormatValue(double value) const {
  return FormatFrequency(std::exp(value));
}

bool ZLnFrequencyValue::ParseDisplayText(const ZString& text, double& value) const {
  const double hertz = ParseFrequencyText(text);
  if (!(hertz > 0.0)) return false;
  value = std::log(hertz);
  return true;
}

// --- ZOctaveFrequencyValue ------------------------------------------------------------------

bool ZOctaveFrequencyValue::IsConstantPitch() const noexcept {
  return pitchMode_ != nullptr && pitchMode_->GetValue().GetIndex() == kConstantPitch;
}

void ZOctaveFrequencyValue::PrepareTextEditor(ZValueEntryDialog& dialog) {
  if (IsConstantPitch()) detail::AddFrequencyPanel(dialog, 20.0, 20000.0);
}

ZString ZOctaveFrequencyValue::FormatValue(double value) const {
  if (IsConstantPitch()) return FormatFrequency(440.0 * std::exp2(value));
  return ZNumericValue::FormatValue(value);
}

bool ZOctaveFrequencyValue::ParseDisplayText(const ZString& text, double& value) const {
  if (!IsConstantPitch()) return ZNumericValue::ParseDisplayText(text, value);
  // An empty text or a frequency of 0 Hz or below has no octave: the bottom of the range.
  const double hertz = ParseFrequencyText(text);
  if (!(hertz > 0.0)) {
    value = GetMin();
    return true;
  }
  // log2(Hz / 440)
  value = std::clamp(std::log(hertz * 0.0022727272727272726) * 1.4426950408889634, GetMin(),
                     GetMax());
  return true;
}

void ZOctaveFrequencyParameter::Setup(ZOctaveFrequencyParameter& parameter,
                                      ZParameterOwner* owner, const ZString& name,
                                      const ZString& key, const ZString& helpText,
                                      const ZSwitchParameter& pitchMode) {
  ZOctaveFrequencyValue& value = parameter.GetValue();
  value.SetRange(-8.0, 8.0);
  value.UpdateIncrements();
  value.SetDefault(0.0);
  if (value.Get() != 0.0) value.Set(0.0);
  ZParameter::SetupList(parameter, owner, name, key, helpText);
  value.SetFormat(ZString("{+0.02} oct"));
  value.SetPitchMode(&pitchMode);
}

// --- ZAlgorithmParameter --------------------------------------------------------------------

ZAlgorithmParameter::ZAlgorithmParameter(const char* defaultText)
    : text_(ZString::FromCString(defaultText)), default_(text_) {}

void ZAlgorithmParameter::SetupFileList(const ZString& folder) {
  Form = kFolderList;
  BaseFolder = folder;
  CustomPath = false;
  SetPath(default_);
  RefreshFileList();
}

bool ZAlgorithmParameter::TakeFile(int32_t index) {
  const ZString name = FileNames()[static_cast<size_t>(index)];
  const ZString path = CombinePath(MakeAbsolutePath(BaseFolder), name);
  ZString text, problem;
  try {
    ZFileStream file(path, ZFileStream::kRead);
    const int64_t size = file.GetSize();
    if (size < 0 || size > kMaxFileBytes)
      throw ZException(ZString(), ZString("The algorithm file is too large."), 0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0 && file.Read(bytes.data(), size) != size)
      throw ZException(ZString(), ZString("The algorithm file could not be read."), 0);
    text = ZString::FromUtf8(bytes);
    if (CheckText) problem = CheckText(text);
  } catch (const ZException& e) {
    problem = e.GetMessage();
  }
  if (!problem.IsEmpty()) {
    if (OnFileRefused) OnFileRefused(path, problem);
    return false;
  }
  ZFileParameter::TakeFile(index);
  chosenText_ = text;
  chosen_ = true;
  return true;
}

bool ZAlgorithmParameter::SetNormalized(double normalized) {
  const bool changed = ZFileParameter::SetNormalized(normalized);
  ZString text;
  {
    // Automation may arrive on the audio thread: a busy list leaves the text for the next call.
    const ZTryLockGuard guard(ListLock(), true);
    if (!guard.Held() || !chosen_) return changed;
    chosen_ = false;
    text = chosenText_;
  }
  SetText(text);
  return changed;
}

ZString ZAlgorithmParameter::GetValueText() const { return GetFileTitle(GetText()); }

bool ZAlgorithmParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  if (!IsTextNoCase(text, GetFileTitle(GetText()))) return false;
  normalized = GetNormalized();
  return true;
}

ZString ZAlgorithmParameter::GetText() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return text_;
}

void ZAlgorithmParameter::SetText(const ZString& text) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (text_ == text) return;
    text_ = text;
  }
  ZParameterEvent event{nullptr, this, nullptr};
  OnTextChanged.ExecuteImmediately(&event);
}

void ZAlgorithmParameter::Serialize(const ZStoreContext& context, bool generic) {
  if (!detail::TakesPartIn(*this, context)) return;
  const ZString key = detail::AttributeKey(*this, context, generic);
  if (context.IsStoring()) {
    detail::SetAttribute(context, key, ZVariant(GetText()));
    return;
  }
  const ZVariant* stored = detail::FindAttribute(context, key);
  SetText(stored != nullptr ? stored->ToString() : default_);
}
