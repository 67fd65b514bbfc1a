#pragma once

// ZControl: the base of every control and every window. A window is a control whose `window` is
// itself; every other control lives in one window and has a parent that owns it. The control is
// the window system's client for its window; its native record lives in the extension slot
// kNativeWindowTag, owned.
//
// Threads: [main thread] everything, on the GUI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZControlExtensions.h"
#include "gui/ZControlFlags.h"
#include "gui/ZGeometry.h"
#include "gui/ZWindowClient.h"
#include "io/ZPresetTarget.h"

class ZControl;
class ZDrawer;
class ZFont;
class ZLayout;
class ZStyle;
class ZWindowPainter;
class ZWindows;
class ZWindowsModule;
class ZXMLItem;
struct ZDragData;
struct ZHelpExportRecord;

// The payload of a control's change events: the firing control between two reserved words.
struct ZControlEventPayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  void* reserved = nullptr;
};
// The click events add the event's point (window pixels).
struct ZClickEventPayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  void* reserved = nullptr;
  ZPoint point;
};

using ZControlEvent = ZEvent<ZControlEventPayload>;
using ZClickEvent = ZEvent<ZClickEventPayload>;

// A control's collapsed state; `active` names the record in force (this one or one shared with
// other controls).
struct ZCollapsedState {
  uint8_t collapsed = 0;
  ZCollapsedState* active = this;
  uint8_t explicitlySet = 1;
  ZCollapsedState() = default;
  ZCollapsedState(const ZCollapsedState&) = delete;
  ZCollapsedState& operator=(const ZCollapsedState&) = delete;
};

// Repaint bookkeeping of a control, in its own pixels; the native part is used on windows only
// and is in window pixels. Guarded by the dirty-region lock.
struct ZDirtyArea {
  ZRect dirtyRect{0, 0, -1, -1};
  ZRect paintRect{0, 0, -1, -1};
  uint8_t dirty = 0;
  uint8_t paint = 0;
  ZRect nativeRegion{0, 0, -1, -1};
  uint8_t nativeDirty = 0;
};

// A lightweight object that belongs to a control without being a child (an editor's tool
// buttons); the control deletes it.
class ZControlSubObject {
 public:
  virtual ~ZControlSubObject() = default;
  // The control's style changed (ZControl::ApplyStyle).
  virtual void UpdateStyle() {}
};

class ZControl : public ZEventLinks, public ZPresetTarget, public ZWindowClient {
 public:
  // Extension tags in use.
  static constexpr uint32_t kNativeWindowTag = 0x44573357;
  static constexpr uint32_t kStyleDecorationTag = 0x45444343;
  static constexpr uint32_t kBooleanBindingTag = 0x49424343;
  static constexpr uint32_t kKeyboardOffsetTag = 0x53424950;
  static constexpr uint32_t kHandlerValueTag = 0;

  // Control types, by their description names.
  enum ControlType : int32_t {
    kEmpty, kNoBackground, kWindow, kPanel, kControl, kDisplay, kEditor, kStatic, kButton,
    kCaptionButton, kCheckBox, kTracker, kVTracker, kRotator, kKnob, kHScrollBar, kVScrollBar,
    kEdit, kSwitcher, kValue, kSelector, kProgressBar, kTabSet, kMenu, kMenuBar,
  };
  static constexpr int32_t kUnknownControlType = kWindow;
  // Caption type of a "caption" without "captiontype".
  static constexpr int32_t kNormalCaption = 2;

  // A control under `parent`; under a parent with CreatesWindows (and without a parent) the
  // control becomes a window.
  ZControl(ZControl* parent, const ZString& id);
  ~ZControl() override;

  // The process-wide default of CloseOnDeactivate for new controls (a global GUI setting).
  static void SetCloseOnDeactivateDefault(bool on) noexcept;
  static bool CloseOnDeactivateDefault() noexcept;

  // --- Preset-target operations ---
  bool Store(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;
  // Reads the control's attributes from its element, then creates the child elements through
  // the type registry (as free children: addToLayout false). Throws ZException for elements
  // nested deeper than kMaxDescriptionDepth.
  void LoadFromDescription(ZXMLItem& node) override;

  // --- The control's own operations, in their fixed order ---
  // Removes the style from the control and its children.
  virtual void ReleaseStyle();
  // Style sizes and effectiveLayoutBorder.
  virtual void UpdateStyleMetrics();
  // Derived controls change the size the layout pass computed.
  virtual void AdjustLayoutSize(ZPoint& size);
  virtual ZPoint GetMinimalClientSize();
  // Bits 1 horizontal, 2 vertical: the primary child's axes, or-ed with every layout's.
  virtual int32_t GetResizableAxes();
  // The client extent along the other axis (axis 0 horizontal, 1 vertical). The base throws.
  virtual int32_t ComputePlasticSize(int32_t axis, int32_t extent);
  virtual void ApplyStyle();
  virtual void OnResize(ZPoint oldSize, ZPoint newSize);
  virtual uint32_t GetPaintState();
  // True: paint the content.
  virtual bool PaintStyleBackground(ZDrawer& drawer);
  virtual void Paint(ZDrawer& drawer);
  virtual void Invalidate();
  virtual void InvalidateArea(const ZRect& area);
  // Writes helpText as the attribute "info".
  virtual void StoreHelp(ZXMLItem& node);
  // True for controls that take a value by dragging or stepping (knobs, lists, editors...).
  virtual bool TakesValueInput() const;
  // Expands, enables, resets the children.
  virtual void ResetToDefaults();
  virtual void ExportHelp(ZHelpExportRecord& record);
  // Input: non-zero when handled.
  virtual int32_t PreviewEvent(ZInputEvent& event);
  virtual int32_t OnUnhandledEvent(ZInputEvent& event);
  virtual int32_t OnEvent(ZInputEvent& event);
  // Whether a window may close.
  virtual bool OnCloseRequest();
  virtual void OnCollapsedStateChanged(bool collapsed);
  // Drag and drop: forwarded to the parent; 0 without one.
  virtual int32_t DragOver(ZDragData& data);
  virtual int32_t Drop(ZDragData& data);
  virtual void DragFinished(ZDragData& data, int32_t result);
  // Mouse-cursor shape at a point (0 the arrow).
  virtual int32_t GetCursorAt(ZPoint point);
  virtual void HideWindow();
  virtual void PostDeferredEvent();
  virtual int32_t ShowModal();
  virtual void ShowWindow();
  virtual void BeginWindowDrag(int32_t hitCode);
  virtual ZRect AdjustFrameDragRect(const ZRect& proposed);
  virtual int32_t GetResizeBorderWidth();
  // Dropped files: forwarded to the parent; 0 without one.
  virtual int32_t AcceptFiles(const std::vector<ZString>& files);
  virtual void StoreControlState(ZXMLItem& node);
  virtual void LoadControlState(ZXMLItem& node);
  virtual void UpdateSubControlStates(ZXMLItem& node);

  // --- Fields and flags ---
  // The construction values of the flags, sizes, rectangles, identifier ("IDNotDefined") and
  // option bytes.
  void ResetFields();
  bool HasFlag(ZControlFlag flag) const noexcept { return flags.Has(flag); }
  void SetFlag(ZControlFlag flag, bool on) noexcept { flags.Set(flag, on); }

  // --- The tree ---
  // Moves the control under another parent, or makes it a window (null).
  void SetParent(ZControl* newParent);
  // Makes child (or nobody) the primary child.
  void SetPrimaryChild(ZControl* child);
  // Destroys the children from firstIndex on (with firstIndex above 0, children with
  // KeepOnClear stay) and the layouts; with 0 also the style. True when the window's focused
  // control was among the destroyed.
  bool DestroyContents(int32_t firstIndex);
  void PropagateWindow();
  int32_t CountDescendants() const;
  // Ascending signed sortKey; equal keys keep their order.
  void SortChildren();
  void SetFontIndex(int32_t index) noexcept { fontIndex = index; }
  void AddSubObject(std::unique_ptr<ZControlSubObject> object);

  // --- Queries ---
  bool IsTopLevel() const noexcept { return window == this; }
  bool IsFocused() const noexcept { return window != nullptr && window->focusedControl == this; }
  // The window's own style, else its GUI module's style; null without either.
  ZStyle* GetStyle() const noexcept;
  // The form of that style for the window's scale, which paints the control; null without one.
  ZStyle* GetPaintStyle() const;
  bool IsCollapsed() const noexcept { return ownCollapsedState.active->collapsed != 0; }
  bool IsVisibleInTree() const noexcept;
  bool IsEnabledInTree() const noexcept;
  // The size the control occupies: a collapsed control its collapsed height and the larger of
  // its width and collapsed width.
  ZPoint OccupiedSize() const noexcept;
  // The first descendant (depth first) with the identifier, compared without regard to case.
  ZControl* FindDescendant(const ZString& controlId) const;

  // --- State changes ---
  // Shows only a control that has Showable; hiding always works.
  void SetVisible(bool visible);
  void SetEnabled(bool enabled);
  // Sets the collapsed state of this record and of the controls that share it.
  void SetCollapsedState(bool collapsed);
  // Caption text and type; nothing when both are unchanged (text without regard to case).
  void SetCaption(const ZString& text, int32_t type);

  // Grid spans kept in layoutCell: horizontal low 16 bits, vertical high 16 bits.
  void SetLayoutSpan(int32_t x, int32_t y) noexcept;
  int32_t LayoutSpanX() const noexcept { return static_cast<int16_t>(layoutCell & 0xffff); }
  int32_t LayoutSpanY() const noexcept { return static_cast<int16_t>(layoutCell >> 16); }

  // --- Dirty regions and painting ---
  // [any thread] Invalidates the control on the next GUI tick; never waits and never allocates.
  void PostInvalidate() noexcept;
  // Marks part of the control dirty (control pixels), clipped to its visible rectangle.
  void InvalidateRect(const ZRect& rect);
  // False for an empty rectangle, in full-repaint mode, or when nothing grew.
  bool AddDirtyRect(const ZRect& rect);
  // The whole control dirty: its drawer's pixels are new.
  bool InvalidateDrawer();
  // On a window: hands the native dirty region to the window system.
  void FlushDirtyRegion();
  // Flushes the control's window and has it painted before returning.
  void UpdateNow();
  // Paint rectangles and paint flags down the tree, from the dirty rectangles and p.
  void PropagateDirtyRects(const ZRect* p);
  // Paints the control, then its children in child order.
  void PaintTree();
  uint32_t GetOwnColor() const noexcept { return colour; }
  // The style's font for the control's font index and paint state; null without a style or
  // a loaded face.
  ZFont* GetFont();
  // The style's colour of that index for the control; the own colour without a style.
  uint32_t GetColor(int32_t index);
  // The type of the nearest container ancestor; kWindow without one.
  int32_t GetContainerType() const noexcept;
  bool IsFullRepaint() const noexcept;
  ZWindowPainter* Painter() const noexcept { return painter.get(); }

  // --- Structure dump ---
  // Writes the control and its subtree into an empty item.
  void DumpStructure(ZXMLItem& item);
  // The window's structure as "ControlStructure_" + id + ".xml" in the framework's temporary
  // folder; the identifier is made a plain file name first. Returns the path.
  ZString ExportControlStructure();
  static ZString StructureFileName(const ZString& windowId);

  // --- Window client ---
  ZNativeWindow* NativeRecord() const override;
  void SetNativeRecord(std::unique_ptr<ZNativeWindow> record) override;
  uint32_t WindowFlags() const override;
  ZPoint Position() const override { return position; }
  void SetPositionField(ZPoint p) override { position = p; }
  ZPoint PaintSize() const override { return OccupiedSize(); }
  ZPoint MinimalSize() const override { return minimalSize; }
  ZPoint MaximalSize() const override { return maximalSize; }
  ZString TitleText() const override { return titleText; }
  int32_t ModalResult() const override { return modalResult; }
  void SetModalResult(int32_t result) override { modalResult = result; }
  double StyleZoomX() const override;
  int32_t RouteEvent(ZInputEvent& event) override;
  ZWindowClient* FindDeepestChildAt(ZPoint point) override;
  int32_t DeliverEvent(ZInputEvent& event, bool passToWindow) override;
  void UpdateCursor() override;
  void ReleaseHover() override;
  void ReleaseHoverTree() override;
  void ActivateWindow() override;
  void Close() override;
  bool IsInputAllowed() const override;
  bool DeliverDroppedFiles(const std::vector<ZString>& files) override;
  void ResizeTo(int32_t width, int32_t height) override;
  void RescaleWindow(double oldScale, double newScale) override;
  void InvalidateAll() override;
  void PerformPaintDispatch(ZBitmap& buffer) override;
  void AttachOpenGLDrawer(ZDrawerOpenGL& drawer) override;
  void SetFullRepaint(bool on) override;

  // Elements nested deeper are refused.
  static constexpr int32_t kMaxDescriptionDepth = 64;

  // The fields, in their fixed order. `extensions` comes first among the members so that it is
  // cleared after the events and texts, as the destructor's order asks.
  ZControlFlagBytes flags;
  int8_t sortKey = 0;
  ZControlExtensions extensions;
  ZString id;
  ZWindowsModule* context = nullptr;
  ZStyle* ownStyle = nullptr;
  std::unique_ptr<ZExtensionObject> decoration;
  // Owned: a child's destructor removes it from this list.
  std::vector<ZControl*> children;
  ZControl* window = nullptr;
  std::vector<ZControl*> dialogButtons;
  ZControl* parent = nullptr;
  ZControl* nextInFocusOrder = nullptr;
  ZControl* previousInFocusOrder = nullptr;
  ZPoint position;
  ZPoint size;
  ZPoint minimalSize;
  ZPoint maximalSize{kNoMaximalSize, kNoMaximalSize};
  ZPoint minClientSize;
  ZPoint collapsedSize;
  ZPoint offset;
  ZPoint windowPosition;
  ZRect activeRect{0, 0, -1, -1};
  ZRect clientRect{0, 0, -1, -1};
  ZRect styleClientRect{0, 0, -1, -1};
  ZRect visibleRect{0, 0, -1, -1};
  float plasticScale = 1.0f;
  ZCollapsedState ownCollapsedState;
  std::atomic<int32_t> sizeUpdateGuard{0};
  ZControl* nextSharingCollapsedState = nullptr;
  // The holding layout's value: grid spans, or a stack's extra space.
  int32_t layoutCell = 0;
  ZPoint layoutRatio{100, 100};
  ZPoint layoutBorder;
  ZPoint effectiveLayoutBorder;
  ZControl* primaryChild = nullptr;
  std::vector<std::unique_ptr<ZLayout>> layouts;
  ZLayout* placingLayout = nullptr;
  uint8_t layoutPlacement = 1;
  ZDirtyArea dirtyArea;
  ZString titleText;
  std::unique_ptr<ZExtensionObject> titleCaption;
  int32_t captionType = 0;
  int32_t controlType = kControl;
  int32_t fontIndex = 0;
  uint8_t titleOptions = 0x1f;
  uint32_t colour = 0x808080;
  std::vector<std::unique_ptr<ZControlSubObject>> subObjects;
  ZString helpText;
  // Left, right, middle click, left press, left, right, middle double click.
  ZClickEvent clickEvents[7];
  ZControlEvent changeEvents[4];
  ZControlEvent inputFilterEvent;
  // Run at the start of the destructor with the control as payload.
  ZControlEvent destructionEvent;
  ZControl* focusedControl = nullptr;
  ZControl* focusPathChild = nullptr;
  ZControl* attachedLabel = nullptr;
  ZControl* hoveredChild = nullptr;
  ZControl* capturedChild = nullptr;
  int32_t modalResult = 0;
  ZControl* ownerWindow = nullptr;
  std::vector<ZControl*> ownedWindows;
  uint8_t resizeBorderWidth = 24;
  uint8_t frameDragKind = 0;
  int64_t frameDragStart[2] = {0, 0};
  // On a window: collects dirty rectangles and paints controls; lives with the native window.
  std::unique_ptr<ZWindowPainter> painter;
  // Posted for invalidation on the next tick (other threads set it) and the next posted
  // control; the GUI tick takes them (ZWindows).
  std::atomic<bool> invalidationPosted{false};
  ZControl* nextPosted = nullptr;

  // Title-option bits.
  static constexpr uint8_t kAllowMaximize = 0x02;
  static constexpr uint8_t kShowHelp = 0x08;

 private:
  void ReadAttributes(ZXMLItem& node);
  void ClearFocusBookkeeping() noexcept;
  void ReleaseCapturedPath() noexcept;
  void DetachFromParent() noexcept;

};
