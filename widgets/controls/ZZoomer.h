#pragma once

// ZZoomer: zooms and moves a view larger than its space. It holds a real range (the whole
// content), a page (the visible width, in range units) and a position (the content coordinate
// at the start of the visible part), shows them on a child scroll bar of 2^30 - 1 units and
// offers up to four buttons: zoom in, zoom out, zoom to the default (everything visible) and a
// lock that freezes the zoom. The owner reads Position and Page after changeEvents[0], or sets
// them with SetState; with the external-zoom option the owner answers zoomInEvent and
// zoomOutEvent itself (fired at once, inside the zoom operation).
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZBoolRef.h"
#include "gui/ZControl.h"

class ZButton;
class ZScrollBar;

class ZZoomer : public ZControl {
 public:
  static constexpr double kDefaultZoomFactor = 0.8;
  static constexpr int32_t kScrollUnits = 1073741823;  // 2^30 - 1
  // Button flags of the code constructor.
  static constexpr int32_t kZoomInButton = 1;
  static constexpr int32_t kZoomOutButton = 2;
  static constexpr int32_t kZoomDefaultButton = 4;
  static constexpr int32_t kZoomLockButton = 8;
  // Bit of options.
  static constexpr uint8_t kExternalZoom = 0x01;

  // A double that notes every assignment.
  struct Value {
    void Set(double v) noexcept {
      value = v;
      changed = 1;
    }
    double value = 0.0;
    uint8_t changed = 0;
  };

  // As a description builds it: range 0 .. 1, page 1, minimum page 0.1, no children until the
  // description is read.
  ZZoomer(ZControl* parent, const ZString& id);
  // Orientation 1 is horizontal; the buttons are chosen by the flags. Shows the whole range.
  ZZoomer(ZControl* parent, const ZString& id, int32_t orientation, double rangeStart,
          double rangeEnd, int32_t buttonFlags, double minimumPage);
  ~ZZoomer() override;

  double RangeStart() const noexcept { return rangeStart_; }
  double RangeEnd() const noexcept { return rangeEnd_; }
  double MinimumPage() const noexcept { return minimumPage_; }
  double GetPosition() const noexcept { return position_.value; }
  double GetPage() const noexcept { return page_.value; }
  bool IsLocked() const noexcept { return lock_.Get(); }
  ZScrollBar* ScrollBar() const noexcept { return scrollBar_; }
  ZButton* ZoomInButton() const noexcept { return zoomIn_; }
  ZButton* ZoomOutButton() const noexcept { return zoomOut_; }
  ZButton* ZoomDefaultButton() const noexcept { return zoomDefault_; }
  ZButton* ZoomLockButton() const noexcept { return zoomLock_; }

  void SetState(double rangeStart, double rangeEnd, double position, double page, bool notify);
  // Keeps the page within minimum page .. range and the visible part inside the range, puts
  // that on the scroll bar and enables the buttons.
  void Update(bool notify);
  // By the zoom factor about the middle of the visible part, or about the content coordinate x,
  // which keeps its place. Nothing while locked unless forced.
  void ZoomIn(bool notify, bool force);
  void ZoomOut(bool notify, bool force);
  void ZoomInAt(double x, bool notify, bool force);
  void ZoomOutAt(double x, bool notify, bool force);
  // |n| arrow steps of the scroll bar: toward the end for n < 0, the start for n > 0 (the sign
  // of a wheel delta).
  void Scroll(int32_t n, bool notify);
  // The lock follows another object's truth value, or takes a value, or comes home.
  void BindLock(ZBoolRef& reference, bool notify);

  // --- Control operations ---
  // "vertical", "mmin", "mmax", "minpagesize", "pagesize", "position"; then the scroll bar and
  // all four buttons.
  void LoadFromDescription(ZXMLItem& node) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  // "mmin", "mmax", "pos", "pagesize" as doubles.
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

  double zoomFactor = kDefaultZoomFactor;
  uint8_t options = 0;
  // Payload: the zoomer.
  ZControlEvent zoomInEvent;
  ZControlEvent zoomOutEvent;

 private:
  void BuildChildren(bool horizontal, int32_t buttonFlags);
  ZButton* AddButton(bool horizontal, const char* name, int32_t icon,
                     void (ZZoomer::*handler)(ZClickEventPayload*), bool isLock);
  bool External() const noexcept { return (options & kExternalZoom) != 0; }
  // Fires the event, then keeps the middle where it was for the page the owner left.
  void ExternalZoom(ZControlEvent& event, bool notify);
  // About x, which keeps its place; with external zoom only the event.
  void ZoomAt(double x, bool in, bool notify, bool force);
  void OnScroll(ZControlEventPayload* payload);
  void OnZoomDefault(ZClickEventPayload* payload);
  void OnZoomIn(ZClickEventPayload* payload);
  void OnZoomOut(ZClickEventPayload* payload);
  void OnZoomLock(ZClickEventPayload* payload);

  ZScrollBar* scrollBar_ = nullptr;  // children: the zoomer owns them
  ZButton* zoomIn_ = nullptr;
  ZButton* zoomOut_ = nullptr;
  ZButton* zoomDefault_ = nullptr;
  ZButton* zoomLock_ = nullptr;
  double rangeStart_ = 0.0;
  double rangeEnd_ = 1.0;
  double minimumPage_ = 0.1;
  Value position_;
  Value page_;
  ZBoolRef lock_;
};
