#pragma once
// ZCaptionControl: the base of the standard controls that show a caption. It holds a share of
// the caption behind its own lock, so that any thread may replace it; it measures and paints
// the caption, and can show a text rendered once into an alpha mask (turned a quarter turn to
// read upwards, for vertical writing) in place of the caption.
//
// Threads: [main thread] everything but SetCaption, which any thread may call. The lock guards
// the caption handle and the mask; it is never held while the style paints.

#include <cstdint>

#include "core/ZLockable.h"
#include "draw/ZAlphaMask.h"
#include "gui/ZControl.h"
#include "values/ZCaption.h"

class ZControlDrawer;

class ZCaptionControl : public ZControl {
 public:
  // Measure flags.
  static constexpr uint8_t kMeasureWidth = 0x01;
  static constexpr uint8_t kMeasureHeight = 0x02;
  // Render options of the mask text.
  static constexpr uint8_t kRenderHorizontal = 0;
  static constexpr uint8_t kRenderUpwards = 1;

  // A control under parent showing a share of caption.
  ZCaptionControl(ZControl* parent, const ZString& id, const ZCaptionRef& caption);
  ~ZCaptionControl() override;

  // [any thread] Shows a share of caption and repaints on the next GUI tick.
  virtual void SetCaption(const ZCaptionRef& caption);
  // A caption the control took: nothing here; buttons centre theirs. Called under the lock.
  virtual void OnCaptionChanged(ZCaptionRef& holder);
  // A new share of the caption to paint or measure (taken under the lock); derived controls may
  // choose one for the drawer (null while measuring) and the available size.
  virtual ZCaptionRef GetCaption(ZDrawer* drawer, ZPoint available);
  // The control's own handle, not a copy; hold the lock while other threads may replace it.
  ZCaptionRef& GetCaptionRef() noexcept { return caption_; }
  const ZCaptionRef& GetCaptionRef() const noexcept { return caption_; }
  ZCriticalSection& GetLock() noexcept { return lock_; }

  // The text is rendered into the mask on the next measuring or painting and replaces the
  // caption from then on; an empty text renders nothing.
  void SetMaskText(const ZString& text, uint8_t renderOption);
  // Renders the mask text when it has not been rendered yet and shows it as the caption.
  void UpdateMaskCaption();
  const ZAlphaMask& RenderedMask() const noexcept { return mask_; }
  // The caption single-line and centred both ways over the whole width.
  void CenterCaptionFullWidth();

  // The caption's contrast colour: the brightest channel raised to 255 (black gives white),
  // or black once a channel reaches 0x80; the alpha stays.
  static uint32_t ContrastColor(uint32_t color) noexcept;

  // --- Control operations ---
  // The control's attributes, then the caption's own from the same element.
  void LoadFromDescription(ZXMLItem& node) override;
  // Drops the rendered mask, so that the next measuring renders it in the new style's font.
  void ReleaseStyle() override;
  // The caption's size, only on the axes of the measure flags (the others as the base gives).
  ZPoint GetMinimalClientSize() override;
  // Axis 1: the width the caption needs at the height; else the height at the width.
  int32_t ComputePlasticSize(int32_t axis, int32_t extent) override;
  // Types above kNoBackground: the style's; else, with an opaque background, the contrast of
  // the drawer's colour 1 over the control.
  bool PaintStyleBackground(ZDrawer& drawer) override;
  // The caption inside the client rectangle, at captionAlpha; the clip comes back as it was.
  void Paint(ZDrawer& drawer) override;

  uint8_t renderOption = kRenderUpwards;
  uint8_t measureFlags = kMeasureWidth | kMeasureHeight;
  // Scales the caption's text and image alpha when painting.
  uint8_t captionAlpha = 255;

 protected:
  // A drawer that measures for the control: its window painter's, else one of its own.
  std::unique_ptr<ZControlDrawer> MeasureDrawer();
  // The control's rectangle at its occupied size.
  ZRect OccupiedRect() const noexcept;

 private:
  ZCaptionRef caption_;
  ZCriticalSection lock_;
  ZString maskText_;
  ZAlphaMask mask_;
};
