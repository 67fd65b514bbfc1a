#pragma once

// ZGraphLayer: one plotted thing in a graph editor (a curve, a shape, a spectrum, marks). A layer
// is a plain object owned by whoever plots; the editor lists it without owning it, asks it to
// paint, to take input, to name a cursor, to write its help and state and to follow the plot
// rectangle and the zoom. Destroying a layer takes it out of its editor; destroying the editor
// first only unlinks its layers.
//
// ZGraphRangeLayer adds a data range on both axes and the data-to-pixel mapping that follows the
// editor's view: px = (x + OffsetX) * ScaleX + OriginX, and likewise for y.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZGeometry.h"
#include "io/ZPresetTarget.h"

class ZDrawer;
class ZGraphEditor;
class ZGraphLayerOverlay;
class ZXMLItem;
class ZHelpExportContext;
struct ZInputEvent;

class ZGraphLayer : public ZEventLinks, public ZPresetTarget {
 public:
  // Flags bits.
  static constexpr uint8_t kInteractive = 0x01;
  static constexpr uint8_t kVisible = 0x02;
  static constexpr uint8_t kWantsOverlay = 0x04;
  static constexpr uint8_t kOnTop = 0x08;
  static constexpr uint8_t kShowName = 0x10;
  static constexpr uint8_t kFollowZoomX = 0x20;
  static constexpr uint8_t kFollowZoomY = 0x40;
  static constexpr uint8_t kDefaultFlags = 0x73;

  ZGraphLayer() = default;
  // Leaves the editor (deleting the overlay) and every event.
  ~ZGraphLayer() override;

  // The paint colour: the own colour, or the style colour ColorIndex while the own one is
  // transparent, with the alpha times Opacity; never fully transparent.
  virtual uint32_t& GetColor(uint32_t& color, ZGraphEditor& editor, ZDrawer& drawer);
  // The full range the editor takes from its first layer: 0, 1, 0, 1.
  virtual void GetRange(double& minX, double& maxX, double& minY, double& maxY);
  virtual void Paint(ZGraphEditor& editor, ZDrawer& drawer);
  virtual ZPoint GetMinimalSize(ZGraphEditor& editor);
  // Non-zero consumes the event.
  virtual int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event);
  // A cursor code for a point of the editor, or -1 without an opinion.
  virtual int32_t GetCursorAt(ZGraphEditor& editor, ZPoint point, int32_t extra);
  virtual void StoreHelp(ZXMLItem& node);
  virtual void ResetToDefaults(ZGraphEditor& editor);
  virtual void ExportHelpExtras(ZGraphEditor& editor, ZHelpExportContext& exporter);
  // After the layer was added and after every relayout, zoom or scroll.
  virtual void UpdateMapping(ZGraphEditor& editor);
  // True when something was stored into the node.
  virtual bool StoreState(ZXMLItem& node);
  // The load of StoreState's node (and of a preset node); the base reads nothing.
  bool LoadState(ZXMLItem& node) override;

  bool HasFlags(uint8_t mask) const noexcept { return (Flags & mask) == mask; }

  ZGraphLayerOverlay* Overlay = nullptr;
  ZGraphEditor* Editor = nullptr;
  int32_t ColorIndex = 1;
  uint32_t Color = 0x00FFFFFF;
  float Opacity = 1.0f;
  ZString Name;
  uint8_t Flags = kDefaultFlags;
};

class ZGraphRangeLayer : public ZGraphLayer {
 public:
  struct Range {
    double min = 0.0;
    double max = 1.0;
  };

  void UpdateMapping(ZGraphEditor& editor) override;

  // One axis of the mapping by value, for loops that store points: a store of a double could
  // reach the layer's own fields, which would then be read again for every point.
  struct ZAxisMapping {
    double offset;
    double scale;
    double origin;
    double ToPixel(double v) const noexcept { return (v + offset) * scale + origin; }
  };
  ZAxisMapping MappingX() const noexcept { return {OffsetX, ScaleX, double(OriginX)}; }
  ZAxisMapping MappingY() const noexcept { return {OffsetY, ScaleY, double(OriginY)}; }

  double ToPixelX(double x) const noexcept { return MappingX().ToPixel(x); }
  double ToPixelY(double y) const noexcept { return MappingY().ToPixel(y); }
  double FromPixelX(double px) const noexcept { return (px - OriginX) * InvScaleX - OffsetX; }
  double FromPixelY(double py) const noexcept { return (py - OriginY) * InvScaleY - OffsetY; }

  Range RangeX;
  Range RangeY;
  double OffsetX = 0.0;
  double ScaleX = 0.0;
  double InvScaleX = 0.0;
  int32_t OriginX = 0;
  double OffsetY = 0.0;
  double ScaleY = 0.0;
  double InvScaleY = 0.0;
  int32_t OriginY = 0;
  double InvRangeX = 0.0;
  double InvRangeY = 0.0;
  Range MappedRangeX;
  Range MappedRangeY;
};

// The payload of a marker's change event: the layer between two reserved words.
struct ZGraphLayerPayload {
  ZEventQueue* queue = nullptr;
  ZGraphLayer* layer = nullptr;
  void* reserved = nullptr;
};

// The base of value marks: a mark bound to a double that the user drags. The concrete marks
// paint, drag and convert values.
class ZGraphMarkerLayer : public ZGraphRangeLayer {
 public:
  ZGraphMarkerLayer();
  // The change event goes first: its listeners are detached and pending payloads dropped.
  ~ZGraphMarkerLayer() override;

  // Paints Name as a small tag beside the mark q (a vertical line when across, else a
  // horizontal one), placed by LabelSide and LabelPosition, and moves q onto the tag, which
  // becomes HitRect; without kShowName or a name it paints nothing and HitRect is empty.
  void PaintNameLabel(ZGraphEditor& editor, ZDrawer& drawer, ZRect& q, bool across);

  ZRect HitRect{0, 0, -1, -1};
  int32_t DragPointer = -1;
  double* Value = nullptr;
  ZEvent<ZGraphLayerPayload> OnChange;
  bool ShowValueWhileDragging = true;
  double LabelPosition = 0.0;
  int8_t LabelSide = 0;
  bool ThickLine = false;
};
