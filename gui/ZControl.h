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
#include "gui/ZShortcutTable.h"
#include "gui/ZToolButton.h"
#include "gui/ZWindowClient.h"
#include "platform/WindowServices.h"
#include "io/ZPresetTarget.h"
#include "values/ZCaption.h"

class ZControl;
class ZCursorImage;
class ZDrawer;
class ZFont;
class ZBitmap;
class ZButton;
class ZLabel;
class ZLayout;
class ZStyle;
class ZWindowPainter;
class ZWindows;
class ZWindowsModule;
class ZXMLItem;
class ZHelpExportContext;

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

// The input filter sees a copy of a mouse event; a listener that sets its type to -1 consumes
// the event.
struct ZInputFilterPayload {
  ZEventQueue* queue = nullptr;
  ZControl* control = nullptr;
  void* reserved = nullptr;
  ZInputEvent event;
};

using ZControlEvent = ZEvent<ZControlEventPayload>;
// The payload of a control's OnChange (changeEvents[0]): {queue, sender, extra}.
using ZChangePayload = ZControlEventPayload;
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
  // A copy of source under parent, on the same terms as above: its settings member by member,
  // and copies of its children (CloneControl), so that copy and source never own one control.
  // The layouts become base layouts over the copied children and the tool buttons are copied;
  // owned extension objects, focus and hover state, events and their listeners are not. A
  // failure destroys what was copied and passes the exception on.
  ZControl(const ZControl& source, ZControl* parent);
  ZControl(const ZControl&) = delete;
  ZControl& operator=(const ZControl&) = delete;
  ~ZControl() override;
  // A copy of the control under parent. Copies a plain ZControl; a derived class that can be
  // copied overrides it, the others throw ZException.
  virtual std::unique_ptr<ZControl> CloneControl(ZControl* parent) const;

  // The process-wide default of CloseOnDeactivate for new controls (a global GUI setting).
  static void SetCloseOnDeactivateDefault(bool on) noexcept;
  static bool CloseOnDeactivateDefault() noexcept;

  // A label with the caption in front of control, in container's last layout (a new two-column
  // grid when it has none); the label follows the control's enabled state. The container owns it.
  static ZLabel& AddLabel(ZControl& container, const ZCaptionRef& caption, ZControl& control);
  // A click listener: posts the control's first change event, so that a child button's press
  // reaches the control's own listeners on the next GUI tick.
  void PostChangeEvent(ZClickEventPayload* payload);
  // Reports an edit once the value is stored and painted: fires OnChange (changeEvents[0]) at
  // once with {null, this, 0}, so that listeners forwarding it complete before the return.
  // Nothing a listener throws escapes.
  void ExecuteOnChange() noexcept;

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
  // True for controls whose help record describes their kind ("control", "controlname").
  virtual bool HasKindHelp() const { return false; }
  // True for controls that take a value by dragging or stepping (knobs, lists, editors...).
  virtual bool TakesValueInput() const;
  // Expands, enables, resets the children.
  virtual void ResetToDefaults();
  // Takes part in a help export; the base does nothing.
  virtual void ExportHelp(ZHelpExportContext& context);
  // Input: non-zero when handled.
  virtual int32_t PreviewEvent(ZInputEvent& event);
  virtual int32_t OnUnhandledEvent(ZInputEvent& event);
  virtual int32_t OnEvent(ZInputEvent& event);
  // Whether a window may close.
  virtual bool OnCloseRequest();
  virtual void OnCollapsedStateChanged(bool collapsed);
  // Drag and drop (points relative to the control): whether the payload may be dropped here,
  // and whether it was taken; the base asks the parent, false without one. The source hears
  // how its drag ended.
  virtual bool DragOver(ZControl* source, const ZString& payload, ZPoint point);
  virtual bool Drop(ZControl* source, const ZString& payload, ZPoint point);
  virtual void DragFinished(ZControl* target, const ZString& payload, ZPoint point,
                            bool accepted);
  // The cursor kind at a point relative to the control, or -1 to let the next sibling under
  // the point answer; a control may hand out a cursor image of its own instead.
  virtual int32_t GetCursorAt(ZPoint point, ZCursorImage** custom);
  virtual void HideWindow();
  virtual void PostDeferredEvent();
  virtual int32_t ShowModal();
  // Shows modelessly: what OpenWindow answered.
  virtual bool ShowWindow();
  // Starts a frame drag at a point of the window's pixels: sides 0x01 left, 0x02 right, 0x04
  // top, 0x08 bottom, 0 a move. The capture argument is passed on to nobody yet.
  virtual void BeginWindowDrag(ZPoint point, int32_t sides, int32_t capture);
  virtual ZRect AdjustFrameDragRect(const ZRect& proposed);
  virtual int32_t GetResizeBorderWidth();
  // Dropped files: forwarded to the parent; false without one.
  virtual bool AcceptFiles(const std::vector<ZString>& files);
  // True when the control itself or a named child stored something.
  virtual bool StoreControlState(ZXMLItem& node);
  virtual void LoadControlState(ZXMLItem& node);
  // For a state without this control's element: passed on to the children that save state.
  virtual void UpdateSubControlStates();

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
  void AddSubObject(std::unique_ptr<ZToolButton> object);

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
  // Shows only a control that has Showable; false when nothing changed (ZControlDialog.cpp).
  bool SetVisible(bool visible);
  // Disabling the control that holds the focus moves it on along the focus ring
  // (ZControlInput.cpp).
  void SetEnabled(bool enabled);
  // The flag that enables the tool buttons marked kOwnerEnabledOnly; their frame buttons follow.
  void SetToolButtonsEnabled(bool enabled);
  // Brings a collapsed state into force (a shared record, or this control's own with a value)
  // on this control and the controls that share its state, then relayouts their windows.
  void SetCollapsedState(const ZCollapsedState& record);
  // The own record, set, with the value.
  void SetCollapsedState(bool collapsed);
  // The title bar's collapse button.
  void ToggleCollapsed();
  // Caption text and type; nothing but the cached caption dropped when both are unchanged (text
  // without regard to case or accents).
  void SetCaption(const ZString& text, int32_t type);
  void SetCaptionType(int32_t type);
  // titleCaption shared, else a new caption of titleText.
  ZCaptionRef GetCaption() const;

  // --- Dialog rows (ZControlDialog.cpp) ---
  // A button (number 1 "Ok"/"Close", 2 "Cancel") in the control's last layout.
  ZButton& AddDialogButton(const ZCaptionRef& caption, int32_t number, bool isDefault);
  // A bottom row "Ok", "Cancel" put first among the layouts; default index 0 "Ok", 1 "Cancel",
  // other none. A caption that shows something replaces the button's own. Returns "Cancel".
  ZButton& AttachOkCancelButtons(int32_t defaultIndex, ZButton** ok, const ZCaptionRef& okCaption,
                                 const ZCaptionRef& cancelCaption);
  ZButton& AttachCloseButton(const ZCaptionRef& caption);
  void DeleteLayouts();

  // --- Layout and placement ---
  // The recursive layout pass: minimal sizes bottom-up through the layouts.
  void UpdateLayout();
  // Lays a control of a laid-out window out again as the window's update would, so that the
  // result depends on the tree and the window's size alone: managed sizes start from zero, the
  // pass's size changes place nothing, and what the pass changed is placed once at its end.
  // Before the window's first update it is the layout pass alone.
  void RedoLayout();
  // The placement alone: rectangles, window position, the layouts' arrangement, the primary
  // child.
  void ComputePlacement();
  // Once the window is laid out: the style and placement of the control and every visible
  // descendant.
  void UpdatePlacementTree();
  void Refresh();
  // After a change that affects size: lays out at once before the window's first update,
  // afterwards marks the layout stale and repaints.
  void RequestRelayout();
  void RepaintNow();
  // Lays out a window, sizes and positions it.
  void UpdateWindow();
  // Reads the window's state file once; true when it was absent or could not be used.
  bool LoadStateFile();
  // "Window_" + id + ".winstate" in the user data folder.
  ZString GetStateFilePath() const;
  // Hands the window's rectangle to the window system, moved and cut to the work area when it
  // is larger than the area.
  void UpdateNativeWindowSize();
  void SetOwnStyle(ZStyle* style);
  void InheritStyleFrom(ZControl* control);
  // Before the style changes; true when the control had a style.
  bool PrepareStyleChange();
  // Managed, auto-sized controls of the subtree get size 0, 0.
  void ResetManagedSizes();
  // Relayouts the control alone; with grow it keeps at least its old size.
  void AdjustSizeToContent(bool grow);
  // Puts the control into a rectangle of its parent: stretched, aligned or aspect-fitted inside
  // the rectangle less the border.
  void PlaceInRect(const ZRect& rect);
  // Raises W and H to the plastic size whose shape best matches the screen's.
  void AdaptPlasticSize(int32_t& width, int32_t& height);
  // Sets the size and refreshes what depends on it.
  void SetSize(int32_t width, int32_t height);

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
  // The colour settings of a value control: colorize strength and alpha of its first and second
  // colour (negative: the style's metric) and its colorize colour; other controls have none set.
  struct ZValueColors {
    int16_t colorize = -1;
    int16_t alpha = -1;
    int16_t colorize2 = -1;
    int16_t alpha2 = -1;
    uint32_t colorizeColor = 0;
  };
  virtual ZValueColors GetValueColors() const { return {}; }
  // The type of the nearest container ancestor; kWindow without one.
  int32_t GetContainerType() const noexcept;
  bool IsFullRepaint() const noexcept;
  ZWindowPainter* Painter() const noexcept { return painter.get(); }

  // --- Input routing, focus, hover and capture (ZControlInput.cpp) ---
  int32_t SendEvent(ZInputEvent& event) { return RouteEvent(event); }
  // A mouse event's point moves from this control's frame to the target's, then the target
  // routes it.
  int32_t SendEventTo(ZControl& target, ZInputEvent& event);
  void BeforeEvent(ZInputEvent& event);
  void AfterEvent(ZInputEvent& event);
  // The first child in child order that is Visible, not MouseTransparent and whose visible
  // rectangle holds the point (window pixels); usable: also enabled in the tree and
  // HitTestable.
  ZControl* FindChildAt(ZPoint point, bool usable) const;
  ZControl* FindDeepestChildAt(ZPoint point, bool usable);
  ZControl* FindNextSiblingAt(ZPoint point, bool usable) const;
  bool CanTakeFocus() const;
  void SetFocus();
  void FocusNext();
  void FocusPrevious();
  // Links every control of the window, depth first in child order, into one ring.
  void BuildFocusOrder();
  // Releases the hover paths and forgets the hovered, focused and focus-path children without
  // focus events.
  void ResetInputState();
  void CaptureMouse();
  void UpdateHover(ZPoint point, ZControl* childUnderPoint);
  void MouseEnter();
  // The cursor for a point relative to the control.
  void UpdateCursorAt(ZPoint point);
  // The modifier byte and cursor positions of the window system; 0 and (0, 0) without a
  // native window.
  uint8_t GetModifierKeys() const;
  ZPoint GetCursorPosition() const;
  ZPoint GetCursorScreenPosition() const;
  ZPoint GetCursorPositionInControl() const;
  // Puts the cursor at windowPosition + point and returns point; returns fallback without
  // moving it when keepCursor is set, in tablet mode, without a native window or when the
  // window system refuses.
  ZPoint WarpCursor(ZPoint point, ZPoint fallback, bool keepCursor);
  // The border under a point relative to the window: bits 1 left, 2 right, 4 top, 8 bottom.
  int32_t HitTestBorder(ZPoint point);
  // Depth first over the owned windows: the first visible one with a positive size that runs
  // modally (ModalWindow without ModelessShown).
  ZControl* FindModalOwnedWindow() const;
  // The deepest modal window above this one (or above its nearest modal owner), or null.
  ZControl* DeepestModalWindow() const;
  // Opens the help of a control (F1, Ctrl+H, the right-click help menu).
  void ShowHelpFor(int32_t mode, ZControl* control);

  // --- Windows (ZControlWindows.cpp, ZControlWindowOpen.cpp, ZControlFrameDrag.cpp) ---
  // Makes the control a top-level window with a native window, hidden; a position of (0, 0)
  // keeps position and size, another takes it and the size in style units.
  void InitAsWindow(ZControl* owner, const ZString& title, bool showInTaskbar, ZPoint at,
                    ZPoint extent, bool embedded);
  // The native window of a control that already is its own window; false when it has one.
  bool MakeNativeWindow(bool showInTaskbar, bool embedded);
  void SetOwnerWindow(ZControl* owner);
  // The host's window the editor lives in, or none.
  void SetNativeParent(platform::WindowHandle handle);
  // The hidden event into the control and its visible descendants.
  void NotifyHidden();
  // The dragged rectangle for a pointer offset from the press point (frameDragStart.rect).
  void UpdateFrameDragRect(ZPoint delta);
  void SetFixedSize(int32_t width, int32_t height);
  // The work area's size in unscaled units.
  ZPoint GetScreenSize();
  void MoveToPointInWorkArea(ZPoint point);
  // Places a popup window centred below (or over) the reference control, inside the work area.
  void PopupAt(ZControl& reference, bool below);
  bool IsFreeWindow() const;
  // The root control of the GUI module of the control's window, or null.
  ZControl* GuiRoot() const noexcept;
  bool ShowsCollapseButton() const noexcept;
  // Shows the native window and what was open above it; false without a native window.
  bool OpenWindow();
  void EndModal(int32_t result);
  // Hides the owned windows, then this one, and posts the deferred event.
  void CloseWindowTree();
  void UnregisterWindow();
  bool IsOnScreen();
  bool TakeScreenshot(ZBitmap& bitmap);
  bool CanMaximize(bool bothAxes) const;
  void StartFrameMove(ZPoint point);
  // The mouse move and the left release of a frame drag: 1 when they belonged to it.
  int32_t ContinueFrameDrag(ZInputEvent& event);
  int32_t EndFrameDrag(ZInputEvent& event);
  // The title bar's buttons; close asks OnCloseRequest first.
  void OnCloseButton() override;
  void OnMinimizeButton();
  void OnMaximizeButton();
  bool IsMaximized();
  void Maximize();
  void RestoreFromMaximized();
  // The process-wide grab offset of the one frame drag that can run.
  static ZPoint FrameGrabOffset() noexcept;

  // --- Window state (ZControlState.cpp) ---
  // Writes the window's state file; true when that failed.
  bool SaveControlState();

  // --- Help (ZControlHelp.cpp) ---
  // A non-empty text also clears UseParentHelp and sets the help title option.
  void SetHelpText(const ZString& text);
  // The help text a control shows: the tag sets, its own (or its parents') help and its parts'.
  // Empty when there is nothing to show.
  static ZString ComposeHelp(ZControl& control);
  static void ShowHelpPopup(ZWindowsModule* context, int32_t mode, ZControl* control);
  ZString CollectSubHelp(ZWindowsModule* context, int32_t mode);
  // The window's structure dump under the busy cursor; failures go to an error box.
  void DumpControlStructure();
  // The frame title's right click: Ctrl+Shift+Alt dumps, Ctrl+Shift saves a screenshot.
  void OnFrameRightClick(ZClickEventPayload* payload);
  // Opens the window, has the help export write it under name (mode: see the sub-window
  // export) and closes it again.
  void ShowAndExportHelp(ZHelpExportContext& context, const ZString& name, int32_t mode);

  // --- Help export and screenshots (ZControlHelpExport.cpp, ZWindowScreenshot.cpp) ---
  // Bits of helpExportFlags.
  enum HelpExportFlag : uint8_t {
    HelpExcluded = 0x01,
    HelpMainSection = 0x02,
    HelpChildren = 0x04,
    HelpSection = 0x08,
    IsPluginWindow = 0x10,
  };
  bool HasHelpExportFlag(HelpExportFlag flag) const noexcept {
    return (helpExportFlags & flag) != 0;
  }
  void SetHelpExportFlag(HelpExportFlag flag, bool on) noexcept {
    helpExportFlags = static_cast<uint8_t>(on ? helpExportFlags | flag : helpExportFlags & ~flag);
  }
  // The identifiers from the control's window down to the control joined by "_", each cut to
  // maxIdLength units; empty identifiers are left out.
  ZString GetIdPath(int32_t maxIdLength) const;
  // Displayed width and height positive, and the control and every ancestor visible.
  bool IsShowing() const noexcept;
  // Whether any descendant has a help text of its own.
  bool HasHelpInDescendants() const noexcept;
  ZString GetCaptionText() const { return titleText; }
  // Saves the window's last frame as the next numbered PNG of the plug-in's screenshot folder;
  // a failure is shown in an error box.
  void SaveWindowScreenshot();
  // False while another window of the same editor is the exclusive one (ZExclusiveWindow.h).
  bool HandlesMessages() const override;

  // --- Drag and drop (ZControlDrag.cpp) ---
  // files: what other programs are offered while the drag is over their windows (absolute
  // paths; none keeps the drag inside the GUI).
  static void StartDragDrop(ZControl* source, const ZString& payload,
                            const std::vector<ZString>& files = {});
  // Ends the drag on the control that got the left-button release.
  static void FinishDragDrop(ZControl* target, const ZInputEvent& release);
  // Marks the window when a control inside it accepts dropped files (never clears it).
  bool UpdateDropTargetFlag();

  // --- Structure dump ---
  // Writes the control and its subtree into an empty item.
  void DumpStructure(ZXMLItem& item);
  // The window's structure as "ControlStructure_" + id + ".xml" in the framework's temporary
  // folder; the identifier is made a plain file name first. Returns the path.
  ZString ExportControlStructure();
  static ZString StructureFileName(const ZString& windowId);
  // An identifier made a plain file name: no folder separators, NUL or "..".
  static ZString PlainFileName(const ZString& windowId);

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
  void AttachSoftwareDrawer() override;
  void SetFullRepaint(bool on) override;
  // The style's overlay colour while the window is inactive (keyboard input aside) or owns a
  // shown window; else 0.
  uint32_t WindowShadeColor() override;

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
  // Set on a window while RedoLayout measures one of its controls: size changes then wait for
  // the one placement at the end.
  bool placementDeferred = false;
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
  // The title as a shared caption, made when asked for (GetCaption); dropped on every change.
  ZCaptionRef titleCaption;
  int32_t captionType = 0;
  int32_t controlType = kControl;
  int32_t fontIndex = 0;
  // Style bits: kStyleUpperCase (texts in capitals where the style upper-cases them),
  // kStyleTextShadow (texts painted with the type's shadow), kStyleInverted (painted inverted),
  // kStyleSavedInversion.
  uint8_t styleBits = 0;
  // The control's own inversion, and a frame like a window's (the window border metrics).
  bool invertFlag = false;
  bool windowFrame = false;
  bool toolButtonsEnabled = true;
  uint8_t titleOptions = 0x1f;
  uint32_t colour = 0x808080;
  std::vector<std::unique_ptr<ZToolButton>> subObjects;
  ZString helpText;
  uint8_t helpExportFlags = HelpChildren | HelpSection;
  // Left, right, middle click, left press, left, right, middle double click.
  ZClickEvent clickEvents[7];
  ZControlEvent changeEvents[4];
  ZEvent<ZInputFilterPayload> inputFilterEvent;
  ZShortcutTable shortcuts;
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
  // The press point of a frame drag (screen pixels for a move, window pixels for a resize) and
  // the rectangle being dragged.
  struct FrameDragStart {
    ZPoint press;
    ZRect rect{0, 0, -1, -1};
  } frameDragStart;
  // On a window: collects dirty rectangles and paints controls; lives with the native window.
  std::unique_ptr<ZWindowPainter> painter;
  // Posted for invalidation on the next tick (other threads set it) and the next posted
  // control; the GUI tick takes them (ZWindows).
  std::atomic<bool> invalidationPosted{false};
  ZControl* nextPosted = nullptr;

  // Title-option bits.
  static constexpr uint8_t kAllowMaximize = 0x02;
  static constexpr uint8_t kShowHelp = 0x08;
  // Style bits.
  static constexpr uint8_t kStyleUpperCase = 0x01;
  static constexpr uint8_t kStyleTextShadow = 0x02;
  // The upper-case bit of the control's caption bar title, in force while the style paints it.
  static constexpr uint8_t kStyleCaptionUpperCase = 0x04;
  static constexpr uint8_t kStyleInverted = 0x40;
  static constexpr uint8_t kStyleSavedInversion = 0x80;

 private:
  void ReadAttributes(ZXMLItem& node);
  void ClearFocusBookkeeping() noexcept;
  // Out of the focus ring, its neighbours joined, so that no link names a control that left
  // the window or is gone.
  void LeaveFocusRing() noexcept;
  // LeaveFocusRing, and oldWindow's focus and dialog buttons no longer name the control.
  void LeaveWindowBookkeeping(ZControl& oldWindow) noexcept;
  void ReleaseCapturedPath() noexcept;
  void DetachFromParent() noexcept;
  // Every ancestor's capturedChild cleared and the window's native capture released.
  void ReleaseCaptureUpward() noexcept;
  int32_t RouteMouseEvent(ZInputEvent& event);
  // The window's style sees the event first; non-zero when it consumed it.
  int32_t StyleSeesEvent(ZInputEvent& event);
  int32_t RouteEnd(ZInputEvent& event, int32_t result);
  void PostClick(int32_t index, ZPoint point);
  void FocusAlongRing(bool forward);
  // Steps of SetCollapsedState: the record in force (true when it changed), and the window's
  // relayout after the change.
  bool TakeCollapsedRecord(const ZCollapsedState& record);
  void RelayoutAfterCollapse();

};
