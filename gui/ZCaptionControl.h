#pragma once
// ZCaptionControl: the base of the standard controls that show a caption: the caption handle,
// the lock that guards it, and the rendered-text cache (the text last rendered and its mask).
// The standard controls add their measuring and painting.

#include <memory>

#include "core/ZLockable.h"
#include "draw/ZAlphaMask.h"
#include "gui/ZControl.h"
#include "values/ZCaption.h"

class ZCaptionControl : public ZControl {
 public:
  // A control under parent showing a share of caption.
  ZCaptionControl(ZControl* parent, const ZString& id, const ZCaptionRef& caption);
  // Members go in reverse order: the rendered-text cache, the lock, then the caption handle.
  ~ZCaptionControl() override;

  // The control's own handle, not a copy.
  ZCaptionRef& GetCaptionRef() noexcept { return caption_; }
  const ZCaptionRef& GetCaptionRef() const noexcept { return caption_; }
  // Shows a share of caption: drops the rendered text and repaints.
  virtual void SetCaption(const ZCaptionRef& caption);

  ZCriticalSection& GetLock() noexcept { return lock_; }

 private:
  ZCaptionRef caption_;
  ZCriticalSection lock_;

 protected:
  // Forgets the rendered text.
  void DropRenderedText() noexcept;

  // The rendered-text cache, declared after the handle and the lock so that it goes first: the
  // text last rendered and its mask.
  ZString maskText;
  std::unique_ptr<ZAlphaMask> textMask;
};
