#include "values/ZValue.h"

#include <limits>
#include <typeinfo>

#include "io/ZXMLItem.h"
#include "values/ZValueTextReaders.h"

namespace {

std::atomic<ZTypedNumberEvaluator> gTypedNumberEvaluator{nullptr};

}  // namespace

void ZStoreContext::Mark() {
  const ZXMLKey mark("#");
  if (IsStoring()) {
    item->SetAttribute(mark, ZVariant(int8_t{1}));
  } else {
    // Documents from before the marker, or with an even one, use the "parameter" keys.
    const bool hashed = item->HasAttribute(mark) && (item->GetAttribute().GetInt() & 1) != 0;
    flags = static_cast<uint8_t>(hashed ? flags | kHashKeys : flags & ~kHashKeys);
  }
}

ZValue::~ZValue() { ReleaseAttachment(); }

void ZValue::SetAttachment(ZValueAttachment* object, int32_t kind) {
  if (object == attachment_) {
    attachmentKind_ = kind;
    return;
  }
  ReleaseAttachment();
  attachment_ = object;
  attachmentKind_ = kind;
}

void ZValue::ReleaseAttachment() noexcept {
  if (attachmentKind_ == kAttachmentOwned) delete attachment_;
  attachment_ = nullptr;
  attachmentKind_ = 0;
}

double ZNormalizedValue::DisplayTextToNormalized(const ZString& text) const {
  double normalized = 0.0;
  return ReadDisplayText(text, normalized) ? normalized : 0.0;
}

const void* ZNormalizedValue::GetTypeTag() const noexcept { return &typeid(*this); }

ZString ZNormalizedValue::StepToDisplayText(int32_t index) const {
  const int32_t count = GetStepCount();
  return NormalizedToDisplayText(count < 2 ? 0.0 : static_cast<double>(index) / (count - 1));
}

void SetTypedNumberEvaluator(ZTypedNumberEvaluator evaluator) noexcept {
  gTypedNumberEvaluator.store(evaluator, std::memory_order_release);
}

double ReadTypedNumber(const ZString& text) {
  double value = 0.0;
  if (ReadPlainNumber(text, value)) return value;
  const ZTypedNumberEvaluator evaluator = gTypedNumberEvaluator.load(std::memory_order_acquire);
  return evaluator != nullptr ? evaluator(text) : std::numeric_limits<double>::quiet_NaN();
}
