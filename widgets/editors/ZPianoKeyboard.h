#pragma once

// ZPianoKeyboard: a horizontal keyboard of MIDI keys (octaves labelled "C-1" to "C9") whose
// value is the current note. Variant 0 fits every key into the width; variant 1 scrolls with
// two repeating arrow buttons and the wheel; variants 2 and 3 scroll and zoom (1 .. 16) with a
// child zoomer, 3 with its zoom-in and zoom-out buttons. Positions are in unzoomed pixels of a
// 112-pixel octave. The key rectangles of the last paint answer the pointer; their arrays are
// reused and only grow.
//
// Threads: [main thread] everything; events are posted.

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "gui/ZControl.h"
#include "values/ZValue.h"

class ZRepeaterButton;
class ZZoomer;

class ZPianoKeyboard : public ZControl {
 public:
  static constexpr int32_t kOctaveWidth = 112;
  static constexpr int32_t kMaximumZoom = 16;
  static constexpr int32_t kScrollButtonStep = 55;
  static constexpr int32_t kWheelStep = 20;
  // Option bits.
  static constexpr uint32_t kNoScrolling = 0x01;
  static constexpr uint32_t kOctaveLabels = 0x02;
  static constexpr uint32_t kKeepNoteInView = 0x04;
  static constexpr uint32_t kHasZoomer = 0x08;

  ZPianoKeyboard(ZControl* parent, const ZString& id, int32_t variant);
  ~ZPianoKeyboard() override;

  // Takes the note by value, or reads and writes the caller's cell from now on; when that
  // changed anything, repaints and, when asked, scrolls the note into view. Posts nothing.
  void AttachValue(const ZValueRef<int32_t>& note, bool scrollIntoView);
  int32_t GetNote() const noexcept { return note_->load(std::memory_order_relaxed); }
  int32_t GetZoom() const noexcept { return zoom_; }
  int32_t GetScrollPosition() const noexcept { return scrollPosition_; }
  int32_t GetHoverKey() const noexcept { return hoverKey_; }
  ZZoomer* Zoomer() const noexcept { return zoomer_; }
  ZRepeaterButton* LeftButton() const noexcept { return leftButton_; }
  ZRepeaterButton* RightButton() const noexcept { return rightButton_; }
  // Each key carries the caller's mark (one byte per key, kept alive by the caller); an empty
  // span marks the current note alone.
  void SetMarks(std::span<uint8_t> marks) noexcept { marks_ = marks; }

  // The whole keyboard's width in unzoomed pixels.
  int32_t TotalWidth();
  // Clamped; with a zoomer through its state.
  void ScrollTo(int32_t position);
  // Only when the note is not visible: its left edge to the middle of the view.
  void ScrollToNote(int32_t note);
  // The key under a point of the last paint (control pixels): the note changes or the mark
  // toggles; the key-pressed event is posted in any case.
  void MarkAt(ZPoint point);
  // The first key whose upper or lower part holds the point, -1 for none.
  int32_t KeyAt(ZPoint point) const noexcept;
  std::span<const ZRect> KeyTops() const noexcept { return keyTops_; }
  std::span<const ZRect> KeyBottoms() const noexcept { return keyBottoms_; }
  // "C" and the octave's number, counted from the label base.
  ZString OctaveLabel(int32_t octave) const;

  // --- Control operations ---
  ZPoint GetMinimalClientSize() override;
  int32_t GetResizableAxes() override;
  void ApplyStyle() override;
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;

  // Posted with the keyboard on every left press.
  ZControlEvent keyPressedEvent;
  int32_t markedColorIndex = 2;
  uint32_t options = kOctaveLabels;
  int32_t octaveLabelBase = -1;
  int32_t keyCount = 128;
  // Above 0: the keys take only this height (scaled) above the bottom of the client area.
  int32_t keyboardHeight = 0;

 private:
  struct Geometry;
  bool Scrolls() const noexcept { return (options & kNoScrolling) == 0; }
  int32_t Scaled(int32_t length) const;
  int32_t ViewWidth() const noexcept { return clientRect.x2 - clientRect.x1 + 1; }
  // The stored position, or the zoomer's rounded (then stored); 0 without scrolling.
  int32_t ReadPosition();
  void SetZoom(int32_t zoom);
  bool IsMarked(int32_t key) const noexcept;
  uint32_t KeyColor(ZDrawer& drawer, int32_t key, uint32_t baseAlpha) const;
  void OnScrollButton(ZClickEventPayload* payload);
  void OnZoomerChange(ZControlEventPayload* payload);
  void OnZoomIn(ZControlEventPayload* payload);
  void OnZoomOut(ZControlEventPayload* payload);

  int32_t hoverKey_ = -1;
  ZZoomer* zoomer_ = nullptr;  // children: the control owns them
  ZRepeaterButton* leftButton_ = nullptr;
  ZRepeaterButton* rightButton_ = nullptr;
  int32_t scrollPosition_ = 0;
  std::atomic<int32_t> ownNote_{0};
  std::atomic<int32_t>* note_ = &ownNote_;
  int32_t zoom_ = 1;
  std::vector<ZRect> keyTops_;
  std::vector<ZRect> keyBottoms_;
  std::span<uint8_t> marks_;
};
