#pragma once
// ZBandPointLayer: the equaliser bands as points on a graph editor, one per band record: the
// point at (X, Y), width bars beside it, dynamic-gain bars above and below, guides to the plot's
// edges, a ring around selected points and a value label while one is held; and every mouse
// gesture that edits them (press, Shift-press, rubber band, point/width/dynamic drags with fine
// and axis-locked modes, the wheel on the width, double clicks, right-button resets and the
// type-menu request).
//
// The records belong to the band list of the equaliser that the layer shows; an adapter names
// them, their width member and type rules, the lock the band design takes and what marks the
// bands changed for the audio side.
//
// Threads: [GUI thread] everything. Every change of a record is made under the adapter's lock
// held exclusively (waiting, short, never while painting), committed into the applied copies
// there; events fire after it is released. Painting holds the lock shared.

#include <bitset>
#include <cstdint>
#include <functional>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "draw/ZAlphaMask.h"
#include "gui/ZInputEvent.h"
#include "views/graph/ZGraphLayer.h"

class ZBitmap;
class ZEqShapeBase;
class ZLockable;

// The payload of every point event: the layer, the point and, for the press events, the mouse
// event.
struct ZBandPointPayload {
  ZEventQueue* queue = nullptr;
  ZGraphLayer* layer = nullptr;
  int32_t index = -1;
  ZInputEvent mouse;
};
using ZBandPointEvent = ZEvent<ZBandPointPayload>;

class ZBandPointLayer : public ZGraphRangeLayer {
 public:
  static constexpr int32_t kPointerCount = 16;
  static constexpr int32_t kTrackedPoints = 256;
  static constexpr double kDefaultWidth = 0.8746168546108438;
  static constexpr double kDragRate = 0.005;
  static constexpr double kFineRate = 0.0005;

  // Options bits.
  static constexpr uint8_t kDynamicHandles = 0x01;
  static constexpr uint8_t kDynamicUp = 0x02;
  static constexpr uint8_t kDynamicDown = 0x04;
  static constexpr uint8_t kWidthHandles = 0x08;
  static constexpr uint8_t kWidthLeft = 0x10;
  static constexpr uint8_t kWidthRight = 0x20;
  static constexpr uint8_t kDynamicDirectional = 0x40;
  static constexpr uint8_t kWidthDirectional = 0x80;
  // GuideOptions bits.
  static constexpr uint8_t kPostWhileDragging = 0x01;
  static constexpr uint8_t kGuideLeft = 0x02;
  static constexpr uint8_t kGuideRight = 0x04;
  static constexpr uint8_t kGuideTop = 0x08;
  static constexpr uint8_t kGuideBottom = 0x10;
  static constexpr uint8_t kShowHandles = 0x20;
  static constexpr uint8_t kRubberBand = 0x40;

  // The nine events, in order; each family names them its own way.
  enum EventSlot : int32_t {
    kSelectionEvent,
    kPressPosted,
    kMenuPosted,
    kChangeEvent,
    kEnableEvent,
    kPressEvent,
    kSpareEvent,
    kWidthPressEvent,
    kDynamicPressEvent,
    kEventCount
  };

  struct PointerState {
    int32_t point = -1;
    int32_t width = -1;
    int32_t dynamic = -1;
    // 1: the handle left of or above the point (or a one-sided handle).
    uint8_t side = 0;
    bool rubberBand = false;
    ZPoint start;
    std::bitset<kTrackedPoints> changed;

    void Reset() noexcept { *this = PointerState{}; }
    bool Holds() const noexcept { return point >= 0 || width >= 0 || dynamic >= 0; }
  };

  ZBandPointLayer();
  ~ZBandPointLayer() override;

  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;
  int32_t GetCursorAt(ZGraphEditor& editor, ZPoint point, int32_t extra) override;

  // The point under a position (editor pixels): the first enabled point hit, else the last
  // disabled one; -1 for none.
  int32_t HitPoint(ZPoint mouse) const;
  // The first enabled point with a width whose row is within HandleRadius and whose column is
  // within the longest bar. With a pointer it records the grab side there.
  int32_t HitWidthHandle(int32_t pointer, ZPoint mouse, bool sideTest);
  // The first enabled point with dynamics on whose column is within HandleRadius and whose row
  // is within the longest bar above (kDynamicUp) and/or below (kDynamicDown) it.
  int32_t HitDynamicHandle(int32_t pointer, ZPoint mouse, bool sideTest);
  // Limits every point to the range.
  void ClampPoints();

  // "Dynamic gain +4.80 dB".
  ZString FormatDynamicGainLabel(int32_t index);
  virtual ZString FormatWidthLabel(int32_t index) = 0;

  // --- What the adapter keeps ---
  virtual int32_t PointCount() const = 0;
  virtual ZEqShapeBase& PointAt(int32_t index) = 0;
  const ZEqShapeBase& PointAt(int32_t index) const {
    return const_cast<ZBandPointLayer*>(this)->PointAt(index);
  }
  virtual double& WidthOf(int32_t index) = 0;
  virtual bool HasWidth(int32_t index) const = 0;
  // Whether the point's type can have dynamics (whether it has its dynamics on is separate).
  virtual bool HasDynamicType(int32_t index) const = 0;
  virtual const ZBitmap* IconOf(int32_t) const { return nullptr; }
  // Returns the record to its defaults, leaving its position, enabled, selected and dynamics.
  virtual void ResetPoint(int32_t index) = 0;
  // [lock held] The records' edited values become the applied ones the band design reads.
  virtual void CommitPoints() = 0;
  // [lock released] Tells the audio side that the bands changed.
  virtual void NotifyBandsChanged() = 0;
  virtual ZLockable* GetPointLock() = 0;

  PointerState Pointers[kPointerCount];
  ZDoubleRect SelectionRect;
  int32_t PressedPoint = -1;
  int32_t HandleSize = 8;
  int32_t HandleRadius = 8;
  // The value label of a held point instead of the editor's value text.
  std::function<ZString(ZBandPointLayer& layer, int32_t index)> LabelCallback;
  // The index of the point being edited (-1 when released) and whether a point drag changes the
  // width too; written under the lock, because the band design reads them.
  int32_t* SelectedIndexOut = nullptr;
  bool* ListenFlagOut = nullptr;
  ZAlphaMask RingMask;
  ZBandPointEvent Events[kEventCount];
  uint8_t Options = 0x3f;
  uint8_t GuideOptions = 0x7b;

 protected:
  // Whether a right release that hits none of the pressed point's parts is used.
  bool UseIdleRightRelease = false;
  // Whether a held point's label adds the width and dynamic-gain lines to LabelCallback's text.
  bool ExtendCallbackLabel = false;

 private:
  struct Geometry;
  class EditScope;

  ZPoint PixelOf(int32_t index) const noexcept;
  bool IsInside(ZGraphEditor& editor, ZPoint p) const noexcept;
  bool HasDynamicsOn(int32_t index) const;
  // The dynamic gain as 0..1 (g / 48 + 0.5), and back.
  double DynamicValue(int32_t index) const;
  void SetDynamicValue(int32_t index, double n);
  void SetOutputs(int32_t index, bool listen);
  bool AnySelectedOther(int32_t index) const;
  template <class Change>
  void ForSelection(int32_t index, Change change);
  void Fire(int32_t slot, int32_t index, const ZInputEvent* mouse = nullptr);
  void Post(int32_t slot, int32_t index);
  void MarkChanged(PointerState& state, int32_t index);

  bool OnLeftPress(ZGraphEditor& editor, int32_t pointer, ZPoint m, const ZInputEvent& event);
  bool OnMove(ZGraphEditor& editor, int32_t pointer, ZPoint m, uint8_t modifiers);
  void MovePoint(ZGraphEditor& editor, PointerState& state, ZPoint m, uint8_t modifiers,
                 bool& warp);
  bool OnLeftRelease(ZGraphEditor& editor, PointerState& state);
  bool OnRightRelease(ZGraphEditor& editor, ZPoint m);
  bool OnDoubleClick(ZGraphEditor& editor, int32_t pointer, ZPoint m);
  bool OnWheel(ZGraphEditor& editor, int32_t pointer, ZPoint m, uint8_t modifiers,
               int32_t delta);

  // Painting.
  uint32_t PointColor(int32_t index, uint32_t layerColor, uint32_t alpha, uint32_t pointAlpha,
                      int32_t level) const;
  void PaintGuides(ZDrawer& drawer, const ZRect& plot, ZPoint p, uint32_t guide, uint32_t color);
  void PaintBars(ZDrawer& drawer, int32_t index, ZPoint p, uint32_t color, const Geometry& g);
  void PaintMarker(ZDrawer& drawer, int32_t index, ZPoint p, uint32_t color, uint8_t alpha,
                   const Geometry& g);
  void PaintLabel(ZGraphEditor& editor);

  // The bar lengths of the last paint (window-scaled HandleSize + 10 and + 50).
  int32_t shortest_ = 18;
  int32_t longest_ = 58;
};
