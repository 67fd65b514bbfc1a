#pragma once

// ZGraphEditor: the control every graph display stands on. It keeps a plot rectangle inside its
// client area, a view (the visible fraction 0..1 of the full data range on each axis, y growing
// upwards), two zoomers that show and change the view, and an ordered list of layers that plot
// the data. Alt-drag zooms into a rectangle, Alt+Ctrl-drag scrolls, the wheel and Alt-double
// clicks zoom, Shift/Ctrl-wheel and the arrow keys scroll; every other input goes to the layers.
// The editor owns no data and no layer.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZControl.h"
#include "gui/ZHelpExportPayload.h"
#include "views/graph/ZValueLink.h"

class ZCornerLayout;
class ZGraphLayer;
class ZGraphScaleInterface;
class ZLockable;
class ZZoomer;
struct ZViewRange;

// The events every graph editor offers its owner.
class ZGraphEditorBase : public ZControl {
 public:
  ZGraphEditorBase(ZControl* parent, const ZString& name) : ZControl(parent, name) {}

  // The control's own reset, then OnReset.
  void ResetToDefaults() override;
  // Fires OnHelpExport.
  void ExportHelp(ZHelpExportContext& exporter) override;

  ZControlEvent OnReset;
  // The payload: the editor and the help export's context.
  ZEvent<ZHelpExportPayload> OnHelpExport;
};

class ZGraphEditor : public ZGraphEditorBase {
 public:
  using ValueFormatter = void (*)(ZString& out, ZGraphEditor& editor, double value);
  using PointFormatter = void (*)(ZString& out, ZGraphEditor& editor, const double* point);

  // Options bits.
  static constexpr uint32_t kDragModeMask = 0x0003;
  static constexpr uint32_t kZoomerXShown = 1u << 2;
  static constexpr uint32_t kZoomerYShown = 1u << 3;
  static constexpr uint32_t kBottomLabels = 1u << 4;
  static constexpr uint32_t kLeftLabels = 1u << 5;
  static constexpr uint32_t kRightLabels = 1u << 6;
  static constexpr uint32_t kLeftLabelsFollowZoom = 1u << 7;
  static constexpr uint32_t kRightLabelsFollowZoom = 1u << 8;
  static constexpr uint32_t kVerticalGrid = 1u << 9;
  static constexpr uint32_t kHorizontalGrid = 1u << 10;
  static constexpr uint32_t kAxisLines = 1u << 11;
  static constexpr uint32_t kValueTooltip = 1u << 14;
  static constexpr uint32_t kVerticalCursorLine = 1u << 15;
  static constexpr uint32_t kHorizontalCursorLine = 1u << 16;
  static constexpr uint32_t kDefaultOptions = 0x0FBC;
  // Drag modes.
  static constexpr uint32_t kDragNone = 0;
  static constexpr uint32_t kDragRectangle = 1;
  static constexpr uint32_t kDragScroll = 2;
  // Unscaled label height and width of the margins.
  static constexpr int32_t kLabelHeight = 12;
  static constexpr int32_t kLabelWidth = 36;
  // Pixels kept free between neighbouring axis labels.
  static constexpr int32_t kLabelGap = 4;
  // The style font of the axis labels; a right-axis scale's captions name their own.
  static constexpr int32_t kLabelFont = 3;
  // The right labels start this many pixels past the plot.
  static constexpr int32_t kRightLabelOffset = 4;
  static constexpr double kMinimumPage = 1e-8;

  ZGraphEditor(ZControl* parent, const ZString& name);
  // Unlinks the layers (they live on) and deletes their overlays with the children.
  ~ZGraphEditor() override;

  // --- Layers ---
  // Appends a layer (it must be in no other editor). With setRange, the first layer names the
  // full range. A layer asking for an overlay gets one while GPU drawing is off.
  void AddLayer(ZGraphLayer& layer, bool setRange);
  int32_t LayerCount() const noexcept { return static_cast<int32_t>(layers_.size()); }
  ZGraphLayer* Layer(int32_t index) const noexcept { return layers_[static_cast<size_t>(index)]; }
  // Repaints only the layer's overlay when it has one, else the editor.
  void InvalidateLayer(ZGraphLayer& layer);

  // --- Set-up ---
  void SetFormatX(ValueFormatter formatter) noexcept;
  void SetFormatY(ValueFormatter formatter) noexcept;
  void SetFormatRightY(ValueFormatter formatter) noexcept;
  void SetFormatPoint(PointFormatter formatter) noexcept;
  // The texts of the formatters in force.
  void FormatX(ZString& out, double value) { formatX_(out, *this, value); }
  void FormatY(ZString& out, double value) { formatY_(out, *this, value); }
  void FormatRightY(ZString& out, double value) { formatRightY_(out, *this, value); }
  void FormatPoint(ZString& out, const double* point) { formatPoint_(out, *this, point); }
  // FormatPoint of the full-range values under a pixel position of the plot.
  void FormatPixelPoint(ZString& out, double px, double py);
  // No zoomers, labels or axis lines.
  void SetPlainMode();
  // The view lives in the record from now on (the zoomers' locks too); the record must outlive
  // the editor or be linked again.
  void LinkViewRange(ZViewRange& record);
  ZZoomer& ZoomerX() const noexcept { return *zoomerX_; }
  ZZoomer& ZoomerY() const noexcept { return *zoomerY_; }

  // --- Layout and view ---
  // Margins, plot, clip and layer-overlay rectangles from the client rectangle; the zoomers
  // follow the view; every layer's mapping is brought up to date.
  void Relayout();
  // The view from the zoomers' positions and pages, then invalidate, relayout and map.
  void SyncViewFromZoomers(ZControlEventPayload* payload);
  // Zooms around a point of the editor: bit 0 of axes horizontal, bit 1 vertical; over the
  // left or bottom labels only that axis, even while locked.
  void ZoomInAt(int32_t x, int32_t y, int32_t axes);
  void ZoomOutAt(int32_t x, int32_t y, int32_t axes);
  // The view fraction under a column or row of the editor.
  double ViewFractionX(int32_t x) const noexcept;
  double ViewFractionY(int32_t y) const noexcept;
  uint32_t DragMode() const noexcept { return Options & kDragModeMask; }

  // --- Snapping to the drawn grid ---
  // The nearer of the two grid positions around a view value (the upper on a tie), with the
  // plot's edges 0 and 1 among them; the value itself while no grid was drawn.
  double SnapX(double value) { return Snap(SnapListX, snapPreparedX_, value); }
  double SnapY(double value) { return Snap(SnapListY, snapPreparedY_, value); }
  // Empties both lists; the painting fills them again with the grid lines it draws.
  void ClearSnapLists() noexcept;

  // --- Control operations ---
  ZPoint GetMinimalClientSize() override;
  int32_t GetResizableAxes() override { return 3; }
  void ApplyStyle() override;
  // Axis lines, the labels and grid of the three axes (from their scales or evenly spaced),
  // the visible layers in reverse order of adding (those on top last), cursor lines, a tooltip
  // and the rubber rectangle of a zoom drag.
  void Paint(ZDrawer& drawer) override;
  // The editor's help, then a section for each visible layer.
  void StoreHelp(ZXMLItem& node) override;

  // --- Tooltips (layers call SetTooltip from their Paint; shown once, at the end of it) ---
  static constexpr int32_t kNearMouse = 0x7FFFFFFF;
  // A colour of alpha 0 stands for the default text colour.
  void SetTooltip(const ZString& text, uint32_t color);
  // A box of the size below and right of the position inside the plot, flipped above or left
  // of it where it would leave the plot; the flags add the style's offset.
  ZRect PlaceBox(ZPoint position, ZPoint size, bool offsetX, bool offsetY);
  void PaintTooltipBox(ZDrawer& drawer, const ZString& text, uint32_t textColor,
                       uint32_t frameColor, ZFont* font, const ZRect& rect);
  // Measures, places (near the mouse for kNearMouse) and paints a box; a colour of alpha 0
  // becomes the derived text colour and is written back.
  void PaintTooltip(ZDrawer& drawer, const ZString& text, uint32_t& color, ZPoint position);
  // Invalidates, then relayouts.
  void InvalidateArea(const ZRect& area) override;
  bool TakesValueInput() const override { return true; }
  // The control's reset, OnReset, then every layer's.
  void ResetToDefaults() override;
  // Every layer's help one heading level deeper (none in mode 2), then OnHelpExport.
  void ExportHelp(ZHelpExportContext& exporter) override;
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // Each layer's state in the sub-node "graph" + its index.
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

  ZRect PlotRect{0, 0, -1, -1};
  ZRect ClipRect{0, 0, -1, -1};
  ZRect LayerArea{0, 0, -1, -1};
  ZValueLink<double> ViewMinX{0.0};
  ZValueLink<double> ViewMaxX{1.0};
  ZValueLink<double> ViewMinY{0.0};
  ZValueLink<double> ViewMaxY{1.0};
  ZControlEvent OnBeforePaint;
  uint32_t Options = kDefaultOptions;
  struct {
    double minX = 0.0, maxX = 1.0, minY = 0.0, maxY = 1.0;
  } FullRange;
  struct {
    double min = 0.0, max = 1.0;
  } RangeRightY;
  int32_t TickSpacingX = 60;
  int32_t TickSpacingY = 30;
  int32_t MinorCountX = 4;
  int32_t MinorCountY = 4;
  uint32_t LabelColor = 0;
  uint32_t GridColor = 0;
  // Tick scales of the axes (not owned); a second scale, when set, is used instead.
  ZGraphScaleInterface* AxisScaleX = nullptr;
  ZGraphScaleInterface* AxisScaleY = nullptr;
  // The least client size the owner asks for, beyond what the layers need.
  ZPoint MinimalClientSize{0, 0};
  ZGraphScaleInterface* ScaleRightY = nullptr;
  ZGraphScaleInterface* SecondScaleX = nullptr;
  ZGraphScaleInterface* SecondScaleY = nullptr;
  ZGraphScaleInterface* SecondScaleRightY = nullptr;
  // Held while the axes are painted, so that another thread may rebuild the scales (not owned).
  ZLockable* PaintLock = nullptr;
  ZString TooltipText;
  uint32_t TooltipColor = 0xFFFFFFFFu;
  ZPoint TooltipPos{kNearMouse, kNearMouse};
  // View positions of the grid lines the last paint drew.
  std::vector<double> SnapListX;
  std::vector<double> SnapListY;

 private:
  friend class ZGraphLayer;
  struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  Margins ComputeMargins();
  // What the default right labels need of the margin beside the label gap: their widest text
  // from where they start; 0 when a scale lays them out or no font is known.
  int32_t DefaultRightLabelWidth(int32_t plotHeight);
  // The default labels of a vertical axis: its two ends and n - 1 values evenly between them.
  struct DefaultLabelsY {
    double y0 = 0.0, y1 = 0.0;
    int32_t n = 0;
  };
  DefaultLabelsY DefaultLabelValuesY(bool left, int32_t plotHeight);
  void FormatAxisY(ZString& out, bool left, double value);
  struct AxisColors {
    uint32_t label = 0, major = 0, minor = 0;
  };
  AxisColors ComputeAxisColors(uint32_t text, ZDrawer& drawer) const;
  void PaintAxes(ZDrawer& drawer, const AxisColors& colors);
  // One axis from its scale; false when the scale laid nothing out.
  bool PaintScaleAxis(ZDrawer& drawer, ZGraphScaleInterface* scale, bool horizontal,
                      bool right, const AxisColors& colors);
  void PaintDefaultLabels(ZDrawer& drawer, int32_t axis, uint32_t color);
  void PaintDefaultGrid(ZDrawer& drawer, bool vertical, const AxisColors& colors);
  void PaintCursorAndTooltip(ZDrawer& drawer);
  // Called by a layer's destructor.
  void ForgetLayer(ZGraphLayer& layer) noexcept;
  // The zoom gestures; non-zero when the event was theirs.
  int32_t HandleZoomGesture(ZInputEvent& event, ZPoint point);
  int32_t HandleWheel(const ZInputEvent& event, ZPoint point);
  int32_t HandleArrowKey(const ZInputEvent& event);
  void ZoomAt(int32_t x, int32_t y, int32_t axes, bool in);
  // The view from the zoomers, invalidate, relayout, every layer's mapping.
  void CopyViewFromZoomers();
  void UpdateLayerMappings();
  // Inside the plot, edges included.
  static double Snap(std::vector<double>& list, bool& prepared, double value);
  bool Inside(ZPoint point) const noexcept {
    return PlotRect.Contains(point);
  }

  std::vector<ZGraphLayer*> layers_;
  ZZoomer* zoomerX_ = nullptr;  // children: the editor owns them
  ZZoomer* zoomerY_ = nullptr;
  ZCornerLayout* corner_ = nullptr;  // in layouts
  ValueFormatter formatX_;
  ValueFormatter formatY_;
  ValueFormatter formatRightY_;
  PointFormatter formatPoint_;
  bool snapPreparedX_ = false;
  bool snapPreparedY_ = false;
  double anchorX_ = 0.0, anchorY_ = 0.0;
  double currentX_ = 0.0, currentY_ = 0.0;
  ZPoint mouse_{0, 0};  // taken by the last paint
};

// The percent text of a value (0.5 is "50%"): the editor's default formatter.
void FormatPercentValue(ZString& out, ZGraphEditor& editor, double value);
// The time text of a value in seconds ("FormatTimeMs"), for time axes.
void FormatTimeValue(ZString& out, ZGraphEditor& editor, double value);
// The horizontal text of x, a line break, the vertical text of y.
void FormatPointDefault(ZString& out, ZGraphEditor& editor, const double* point);
