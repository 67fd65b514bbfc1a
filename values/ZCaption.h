#pragma once
// ZCaption, ZCaptionRef: the text a control shows for a value, shared between the value that
// makes it and the controls that show it. A caption may take its text from a callback instead
// of the stored text (a caption that follows a name that changes). ZCaptionRef is a counted
// reference: copies share the caption, the last one destroys it.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/ZString.h"

class ZCaption {
 public:
  ZString Text;
  int32_t Flags = 0;
  // Called for the text when set.
  std::function<ZString()> TextCallback;
};

class ZCaptionRef {
 public:
  // A new empty caption.
  ZCaptionRef() : caption_(std::make_shared<ZCaption>()) {}
  static ZCaptionRef FromString(const ZString& text, int32_t flags) {
    ZCaptionRef ref;
    ref.caption_->Text = text;
    ref.caption_->Flags = flags;
    return ref;
  }

  ZString GetText() const { return caption_->TextCallback ? caption_->TextCallback() : caption_->Text; }
  ZCaption& Get() const noexcept { return *caption_; }
  // Two references to one caption.
  bool SameAs(const ZCaptionRef& other) const noexcept { return caption_ == other.caption_; }
  long UseCount() const noexcept { return caption_.use_count(); }

 private:
  std::shared_ptr<ZCaption> caption_;
};
