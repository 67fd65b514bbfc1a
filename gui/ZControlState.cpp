// Window and control state: what a window remembers of how the user left it (position, size,
// maximized, collapsed, named sub-controls and tool buttons), in state files and presets.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZStringScanner.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "io/ZXMLItem.h"

namespace {

const ZXMLKey kCollapsed("collapsed");
const ZXMLKey kWindowPos("WindowPos");
const ZXMLKey kWindowSize("WindowSize");
const ZXMLKey kMaximized("maximized");

ZString PairText(int32_t a, int32_t b) {
  return ZStringFormatter("{0.6},{1.6}").AppendInt(a).AppendInt(b).GetOutput();
}

// Two integers separated by a comma, or else by a semicolon; 0 for what is not there.
ZPoint ScanPair(const ZString& text) {
  ZPoint p;
  ZStringScanner comma(ZString("{0},{1}"), text);
  if (comma.GetAvailable() >= 2) {
    comma.GetInt(p.x).GetInt(p.y);
    return p;
  }
  ZStringScanner semicolon(ZString("{0};{1}"), text);
  semicolon.GetInt(p.x).GetInt(p.y);
  return p;
}

int32_t ReadInt(ZXMLItem& e, const ZXMLKey& key) {
  return e.HasAttribute(key) ? e.GetAttribute().GetInt() : 0;
}

int32_t Round(double v) {
  if (!(std::fabs(v) < 2.0e9)) return 0;
  return static_cast<int32_t>(std::nearbyint(v));
}

bool SavesState(const ZControl& child) {
  return child.HasFlag(ZControlFlag::EnableSaveState) && !child.id.IsEmpty();
}

// Moves [lo, lo + extent - 1] into [areaLo, areaHi]: the far edge first, then the near one.
// In 64 bits: a hostile file may put the window near the ends of the int32 range.
void FitInto(int32_t& lo, int32_t& extent, int32_t areaLo, int32_t areaHi) {
  int64_t start = lo;
  const int64_t end = start + extent - 1;
  if (end > areaHi) start -= end - areaHi;
  if (start < areaLo) start = areaLo;
  lo = static_cast<int32_t>(start);
  extent = std::min(extent, areaHi - areaLo + 1);
}

// Puts flags back when the scope ends.
class SavedFlags {
 public:
  SavedFlags(ZControl& c, std::initializer_list<ZControlFlag> flags) : c_(c) {
    for (ZControlFlag f : flags) saved_.push_back({f, c.HasFlag(f)});
  }
  ~SavedFlags() {
    for (const auto& [f, on] : saved_) c_.SetFlag(f, on);
  }
  SavedFlags(const SavedFlags&) = delete;
  SavedFlags& operator=(const SavedFlags&) = delete;

 private:
  ZControl& c_;
  std::vector<std::pair<ZControlFlag, bool>> saved_;
};

}  // namespace

void ZToolButton::StoreState(ZXMLItem& element) const {
  if ((flags & kSaveState) == 0 || toggleState == nullptr) return;
  element.SetAttribute(ZXMLKey(name), ZVariant(static_cast<int8_t>(*toggleState != 0 ? 1 : 0)));
}

void ZToolButton::LoadState(ZXMLItem& element) {
  if ((flags & kSaveState) == 0) return;
  if (toggleState != nullptr && element.HasAttribute(ZXMLKey(name))) {
    *toggleState = static_cast<uint8_t>(element.GetAttribute().GetInt() & 0xff);
  }
  loaded = true;
}

bool ZControl::StoreControlState(ZXMLItem& e) {
  bool stored = false;
  if (HasFlag(ZControlFlag::Collapsable)) {
    e.SetAttribute(kCollapsed, ZVariant(static_cast<int8_t>(IsCollapsed() ? 1 : 0)));
    stored = true;
  }
  if (IsTopLevel()) {
    if (HasFlag(ZControlFlag::SaveWindowPos)) {
      e.SetAttribute(kWindowPos, ZVariant(PairText(position.x, position.y)));
      stored = true;
    }
    if (HasFlag(ZControlFlag::SaveWindowSize)) {
      const bool collapsed = IsCollapsed();
      const int32_t width = collapsed ? std::max(size.x, collapsedSize.x) : size.x;
      const int32_t height = collapsed ? collapsedSize.y : size.y;
      const double scale = ZStyleServices::Zoom(*this);
      e.SetAttribute(kWindowSize, ZVariant(PairText(Round(width / scale), Round(height / scale))));
      if (IsMaximized()) {
        e.SetAttribute(kMaximized, ZVariant(int32_t{1}));
      } else {
        e.RemoveAttribute(kMaximized);
      }
    }
  }
  if (HasFlag(ZControlFlag::SaveSubControlState)) {
    for (const auto& button : subObjects) button->StoreState(e);
    for (ZControl* child : children) {
      if (!SavesState(*child)) continue;
      ZXMLItem* sub = e.FindSubItem(child->id);
      if (sub == nullptr) sub = e.AddSubItem(child->id);
      if (child->StoreControlState(*sub)) {
        stored = true;
      } else {
        e.RemoveSubItem(sub, false);
      }
    }
  }
  return stored;
}

void ZControl::LoadControlState(ZXMLItem& e) {
  if (HasFlag(ZControlFlag::Collapsable)) SetCollapsedState(ReadInt(e, kCollapsed) != 0);
  const bool subStates = HasFlag(ZControlFlag::SaveSubControlState);
  if (subStates) {
    for (const auto& button : subObjects) button->LoadState(e);
  }
  if (IsTopLevel() &&
      (HasFlag(ZControlFlag::SaveWindowPos) || HasFlag(ZControlFlag::SaveWindowSize))) {
    bool restored = false;
    if ((titleOptions & kAllowMaximize) != 0 && !IsCollapsed() &&
        HasFlag(ZControlFlag::ResizableX) && HasFlag(ZControlFlag::ResizableY) &&
        ReadInt(e, kMaximized) != 0) {
      if (ZNativeWindow* record = NativeRecord()) {
        record->system.SetCapture(*this, false);
        record->system.Maximize(*this);
      }
      frameDragKind = 0;
      SetFlag(ZControlFlag::FrameDragging, false);
      restored = true;
    } else if (e.HasAttribute(kWindowPos)) {
      const ZPoint at = ScanPair(e.GetAttributeText(kWindowPos, ZString()));
      if (!HasFlag(ZControlFlag::LayoutValid)) UpdateLayout();
      ZPoint extent = size;
      if (e.HasAttribute(kWindowSize)) {
        const ZPoint units = ScanPair(e.GetAttributeText(kWindowSize, ZString()));
        const double scale = ZStyleServices::Zoom(*this);
        extent = {Round(units.x * scale), Round(units.y * scale)};
      }
      // A size below the minimal one (a broken or hostile file) is placed as the size the
      // window will take.
      extent = {std::max({extent.x, minimalSize.x, 1}), std::max({extent.y, minimalSize.y, 1})};
      ZPoint topLeft = at;
      ZWindows* gui = ZWindows::Instance();
      ZWindowSystem* system = NativeRecord() != nullptr ? &NativeRecord()->system
                              : gui != nullptr && gui->HasWindowSystem() ? &gui->System()
                                                                          : nullptr;
      if (system != nullptr) {
        ZRect area;
        system->GetWorkAreaAt(area, &at);
        FitInto(topLeft.x, extent.x, area.x1, area.x2);
        FitInto(topLeft.y, extent.y, area.y1, area.y2);
      }
      position = topLeft;
      if (IsCollapsed()) {
        collapsedSize = ZStyleServices::GetCollapsedSize(*this);
        extent = {std::max(extent.x, collapsedSize.x), collapsedSize.y};
      }
      ResizeTo(extent.x, extent.y);
      UpdateNativeWindowSize();
      restored = true;
    }
    if (restored) SetFlag(ZControlFlag::PositionRestored, true);
  }
  if (subStates) {
    for (ZControl* child : children) {
      if (!SavesState(*child)) continue;
      if (ZXMLItem* sub = e.FindSubItem(child->id)) {
        child->LoadControlState(*sub);
      } else {
        child->UpdateSubControlStates();
      }
    }
  }
}

void ZControl::UpdateSubControlStates() {
  for (ZControl* child : children) {
    if (SavesState(*child)) child->UpdateSubControlStates();
  }
}

bool ZControl::Store(ZXMLItem& node) {
  const SavedFlags saved(*this, {ZControlFlag::SaveSubControlState});
  SetFlag(ZControlFlag::SaveSubControlState, true);
  static const ZString kState("state");
  ZXMLItem* state = node.FindSubItem(kState);
  if (state == nullptr) state = node.AddSubItem(kState);
  StoreControlState(*state);
  return true;
}

bool ZControl::LoadState(ZXMLItem& node) {
  ZControl* w = window != nullptr ? window : this;
  const bool laidOut = w->HasFlag(ZControlFlag::WindowLaidOut);
  const bool collapsed = IsCollapsed();
  {
    struct LaidOut {
      ZControl& w;
      bool was;
      ~LaidOut() { w.SetFlag(ZControlFlag::WindowLaidOut, was); }
    } restoreLaidOut{*w, laidOut};
    w->SetFlag(ZControlFlag::WindowLaidOut, false);
    const SavedFlags saved(*this, {ZControlFlag::SaveWindowPos, ZControlFlag::SaveWindowSize,
                                   ZControlFlag::SaveSubControlState});
    SetFlag(ZControlFlag::SaveWindowPos, false);
    SetFlag(ZControlFlag::SaveWindowSize, false);
    SetFlag(ZControlFlag::SaveSubControlState, true);
    static const ZString kState("state");
    ZXMLItem* state = node.FindSubItem(kState);
    ZXMLItem empty(kState);
    LoadControlState(state != nullptr ? *state : empty);
    // A preset never changes whether the control is collapsed.
    if (IsCollapsed() != collapsed) SetCollapsedState(collapsed);
    InvalidateArea(ZRect{0, 0, size.x - 1, size.y - 1});
  }
  if (w->HasFlag(ZControlFlag::WindowLaidOut)) {
    if (IsTopLevel()) {
      UpdateWindow();
    } else if (HasFlag(ZControlFlag::Visible)) {
      Invalidate();
      UpdatePlacementTree();
    }
  }
  return true;
}

bool ZControl::SaveControlState() {
  try {
    ZXMLItem document(ZString("ControlState"));
    StoreControlState(document);
    document.SaveZBXToFile(GetStateFilePath(), false);
    return false;
  } catch (const ZException&) {
    return true;
  }
}
