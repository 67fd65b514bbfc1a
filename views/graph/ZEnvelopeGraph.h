#pragma once

// ZEnvelopeGraph: the graph layer that shows one ZEnvelope and lets the user edit it: the
// curve with an optional fill, the points, a curvature handle in the middle of each bendable
// segment and a smoothing rod at each point; mouse, touch, wheel and key input edit them.
//
// The envelope is the layer's own or somebody else's (SetEnvelope with owned false). It may be
// rendered on the audio thread at any time, so the layer never changes its points in place: an
// edit copies the points aside (under a shared hold), changes the copy and swaps it in under a
// short exclusive hold; painting copies the points under a shared hold and draws after letting
// it go. Change events fire after the lock is released.
//
// Threads: [main thread] everything.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "draw/ZDrawer.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "views/graph/ZEnvelopeHolder.h"
#include "views/graph/ZGraphLayer.h"
#include "views/graph/ZGraphScale.h"

namespace detail {

// Spared by the layer's deletions: fixed on either axis or locked.
inline bool IsPinned(const ZControlPoint& p) noexcept {
  return (p.flags & (ZControlPoint::kXFixed | ZControlPoint::kYFixed | ZControlPoint::kLocked)) !=
         0;
}

// Neither locked nor fixed on both axes.
inline bool IsMovable(const ZControlPoint& p) noexcept {
  constexpr uint8_t kBoth = ZControlPoint::kXFixed | ZControlPoint::kYFixed;
  return !p.Is(ZControlPoint::kLocked) && (p.flags & kBoth) != kBoth;
}

}  // namespace detail

class ZEnvelopeGraph : public ZGraphRangeLayer, public ZEnvelopeHolder {
 public:
  // Options bits (0x02, 0x08 and 0x20 are set and read by nobody here).
  static constexpr uint8_t kOwnsEnvelope = 0x01;
  static constexpr uint8_t kLiveUpdates = 0x04;
  static constexpr uint8_t kFillArea = 0x10;
  static constexpr uint8_t kDefaultOptions = 0x3F;

  enum DragKind : int32_t {
    kDragSelect = 0,
    kDragPoint = 1,
    kDragSelection = 2,
    kDragCurvature = 3,
    kDragLine = 4,
    kDragSmoothLeft = 5,
    kDragSmoothRight = 6,
  };

  // How far outside the rubber band a point may lie and still be in it.
  static constexpr double kBandTolerance = 1e-10;

  // Pointer 0 is the mouse, 1 to 15 touch points.
  static constexpr int32_t kPointerCount = 16;
  struct PointerState {
    // The grabbed point, or a line drag's first point; -1 idle.
    int32_t PointIndex = -1;
    int32_t DragKind = kDragPoint;
    // A change of the drag still has to be announced.
    bool Changed = false;
    // The last position, or during a fine drag the grab position, in editor pixels.
    ZPoint Anchor{0, 0};
    // The cursor is hidden and put back on Anchor after each step.
    bool CursorHidden = false;

    void Reset() noexcept { *this = PointerState{}; }
  };

  // The rubber band, in envelope values; (x0, y0) is where it started.
  struct Rectangle {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    // Inside or on the edge (within kBandTolerance), whichever corner is where.
    bool Holds(const ZControlPoint& p) const noexcept {
      return std::min(x0, x1) <= p.x + kBandTolerance && p.x <= std::max(x0, x1) + kBandTolerance &&
             std::min(y0, y1) <= p.y + kBandTolerance && p.y <= std::max(y0, y1) + kBandTolerance;
    }
  };

  using PointFormatterFn = void (*)(ZString& out, ZEnvelopeGraph& layer,
                                    const ZControlPoint& point);

  ZEnvelopeGraph();
  ~ZEnvelopeGraph() override;
  ZEnvelopeGraph(const ZEnvelopeGraph&) = delete;
  ZEnvelopeGraph& operator=(const ZEnvelopeGraph&) = delete;

  // --- Ownership ---
  // Replaces an owned envelope by a new empty one of the layer's own.
  void CreateOwnEnvelope();
  // Deletes an owned envelope and shows this one; owned decides whether the layer deletes it.
  // The caller updates the mapping.
  void SetEnvelope(ZEnvelope* envelope, bool owned);
  bool OwnsEnvelope() const noexcept { return (Options & kOwnsEnvelope) != 0; }

  // --- ZEnvelopeHolder ---
  ZEnvelope* GetEnvelope() override { return Envelope; }
  ZLockable* GetLock() override;
  void NotifyChanged() override { NotifyAll(); }

  // --- Layer operations ---
  void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;
  int32_t GetCursorAt(ZGraphEditor& editor, ZPoint point, int32_t extra) override;
  void StoreHelp(ZXMLItem& node) override;
  // The point menu's section, built for the working points (ZEnvelopeGraphMenu.cpp).
  void ExportHelpExtras(ZGraphEditor& editor, ZHelpExportContext& exporter) override;
  void UpdateMapping(ZGraphEditor& editor) override;
  bool StoreState(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;

  // --- Presets (ZEnvelopeGraphPresets.cpp) ---
  // Writes the envelope and its ranges ("minx", "maxx", "miny", "maxy"); asks for no name.
  bool StorePreset(ZXMLItem& node, int32_t index, ZControl* parent, bool silent,
                   const ZString& proposedName) override;
  // Loads aside and swaps in, then announces the change; a marked document is rescaled.
  bool LoadPreset(ZXMLItem& node, ZControl* parent) override;
  // The picture of a preset node rescaled into the envelope's ranges, 48 pixels scaled by the
  // control's style, drawn once per node and kept until ClearPresetThumbnails.
  const ZBitmap& GetPresetThumbnail(ZXMLItem& node, ZControl& control);
  void ClearPresetThumbnails() noexcept;

  // --- Mapping and grid ---
  // The range layer's mapping over the envelope's ranges at this moment.
  void ComputeMapping(ZGraphEditor& editor);
  // A unit grid of 3 to 100 units on an axis whose envelope overrides its units becomes the
  // editor's second scale of that axis, under the editor's paint lock.
  void UpdateGrid(ZGraphEditor& editor);
  // The part of the envelope's range the editor shows.
  void GetVisibleRange(ZGraphEditor& editor, double& x0, double& y0, double& x1, double& y1);
  // The value of a pixel column or row, snapped to the editor's grid when asked.
  double PixelToX(ZGraphEditor& editor, double pixel, bool snap);
  double PixelToY(ZGraphEditor& editor, double pixel, bool snap);

  // --- Notifications (count a revision, then fire OnChange with the layer as sender) ---
  void NotifyAll();
  void NotifyPoint(int32_t index);
  // Without LiveUpdates only counts and marks the state changed; the release fires.
  void NotifyDrag(PointerState& state);

  // --- Handles ---
  static void ComputeCurvatureHandle(const ZEnvelope& envelope, ZEnvelopeCurve& curve,
                                     int32_t segment, double& hx, double& hy);
  void GetCurvatureHandle(int32_t segment, double& hx, double& hy);

  // --- Hit tests (editor pixels; touch doubles the tolerance; -1 for nothing) ---
  int32_t HitTestPoint(ZGraphEditor& editor, bool touch, int32_t x, int32_t y);
  int32_t HitTestCurvatureHandle(ZGraphEditor& editor, bool touch, int32_t x, int32_t y);
  int32_t HitTestLine(ZGraphEditor& editor, bool touch, int32_t x, int32_t y);
  // left tells which smoothing length the hit controller is.
  int32_t HitTestSmoothing(ZGraphEditor& editor, bool touch, int32_t x, int32_t y, bool& left);

  // --- Editing ---
  // Inserts a point under the pointer, taking its left neighbour's style; direction < 0 is a
  // stroke moving right, > 0 moving left, and drops the neighbour the stroke made redundant.
  void InsertPointAt(ZGraphEditor& editor, int32_t pointer, double x, double y, int32_t direction,
                     bool onCurve);
  bool DeletePointAt(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y);
  void DrawStroke(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, int32_t previousX);
  void EraseStroke(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, int32_t previousX);
  // The selected points in index order, or all points when none is selected.
  void GetWorkingPoints(std::vector<int32_t>& points);
  void ShowMenu(ZGraphEditor& editor, ZPoint at, const std::vector<int32_t>& points, bool insert);

  ZEnvelope* Envelope = nullptr;
  // Bit 0 is cleared when an envelope is attached and when an insertion is refused.
  uint8_t Status = 0;
  PointerState Pointers[kPointerCount];
  Rectangle SelectionRect;
  // A double click deletes no point while the envelope has this many or fewer.
  int32_t MinPointCount = 0;
  // Nothing is inserted while the envelope has this many.
  int32_t MaxPointCount = 0x7FFFFFFF;
  // Null: the editor's point text of the point's pixel position.
  PointFormatterFn PointFormatter = nullptr;
  // What painting and the hit tests evaluate; rebuilt by every paint and by line drags.
  ZEnvelopeCurve Curve;
  // The step sequencer's state, kept for the point menu.
  int32_t StepCount = -1;
  double StepValues[32] = {};
  ZCriticalSection GridLock;
  ZGraphScale GridScaleX;
  ZGraphScale GridScaleY;
  ZGraphPoints FillPoints;
  uint8_t Options = kDefaultOptions;

 private:
  // The style pixels of a length for the editor's window.
  static int32_t StylePixels(ZGraphEditor& editor, int32_t length);
  void DeleteOwnedEnvelope() noexcept;
  PointerState& StateOf(int32_t pointer) noexcept;
  // The live points copied aside for an edit, and the swap that makes the copy live.
  ZEnvelope& BeginEdit();
  void CommitEdit();
  // A selection change made aside and swapped in; select false clears, true selects all.
  void SetAllSelected(bool select);
  // A revision counted under a short exclusive hold, then OnChange with the index.
  void Fire(int32_t index);
  void FireIfChanged(const PointerState& state, int32_t& answer);
  // Drags of one pointer move; the point index may change with the sort.
  void DragCurvature(ZGraphEditor& editor, PointerState& state, int32_t x, int32_t y,
                     uint8_t modifiers);
  void DragLine(ZGraphEditor& editor, PointerState& state, int32_t x, int32_t y, uint8_t modifiers);
  void DragSmoothing(ZGraphEditor& editor, PointerState& state, int32_t x);
  void DragPoints(ZGraphEditor& editor, PointerState& state, int32_t x, int32_t y,
                  uint8_t modifiers);
  int32_t OnLeftPress(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y,
                      uint8_t modifiers);
  int32_t OnLeftRelease(ZGraphEditor& editor, PointerState& state, uint8_t modifiers);
  int32_t OnRightRelease(ZGraphEditor& editor, bool touch, int32_t x, int32_t y);
  int32_t OnDoubleClick(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y);
  int32_t OnMove(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, uint8_t modifiers);
  int32_t OnWheel(ZGraphEditor& editor, bool touch, int32_t x, int32_t y, int32_t delta);
  int32_t OnKeyUp(ZGraphEditor& editor, uint32_t key, uint8_t modifiers);
  // Painting steps over the copy taken under the lock.
  void PaintCurve(ZGraphEditor& editor, ZDrawer& drawer, int32_t left, int32_t right,
                  uint32_t color);
  void PaintControls(ZGraphEditor& editor, ZDrawer& drawer, uint32_t color, uint32_t handleFill);
  // The paint copy's points in pixels, once a paint for every step that draws them.
  void MapPointsToPixels();
  void SetTooltip(ZGraphEditor& editor);
  void PointText(ZGraphEditor& editor, ZString& out, const ZControlPoint& point);

  // The edit copy and the paint copy: records are reused, so steady editing allocates little.
  ZEnvelope edit_;
  ZEnvelope paint_;
  std::vector<double> samples_;
  // A point's place in pixels, and rounded to the nearest pixel.
  struct PointPixels {
    double x, y;
    int32_t column, row;
  };
  std::vector<PointPixels> pointPixels_;
  // The curvature handles' centres of a paint, last segment first.
  std::vector<ZPoint> handles_;
  std::map<const ZXMLItem*, std::unique_ptr<ZBitmap>> thumbnails_;
};
