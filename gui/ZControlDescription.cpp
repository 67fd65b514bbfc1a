// A control's GUI description (its attributes, in their fixed order, and its child elements)
// and the control-structure dump.

#include <algorithm>
#include <string_view>

#include "core/ZStringFormatter.h"
#include "core/ZSystemFolders.h"
#include "draw/ZColor.h"
#include "gui/ZControl.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/ZStyleNames.h"
#include "gui/layouts/ZLayout.h"
#include "io/ZXMLItem.h"

namespace {

constexpr auto kControlTypeNames = ZNameViews(ZStyleNames::kControlTypes);
constexpr auto kCaptionTypeNames = ZNameViews(ZStyleNames::kCaptionTypes);
// Places 3 and 7 (left and right together) have no name.
constexpr std::string_view kPlacementNames[] = {
    "center,center", "left,center", "right,center",  "", "center,top",   "left,top",
    "right,top",     "",            "center,bottom", "left,bottom",    "right,bottom"};

// A truth attribute into a flag; absent leaves it.
void ReadFlag(ZDescriptionReader& in, const char* key, ZControl& control, ZControlFlag flag) {
  bool present = false;
  const bool value = in.Truth(key, present);
  if (present) control.SetFlag(flag, value);
}

ZString PointText(ZPoint p) {
  return ZStringFormatter("{0.6},{1.6}").AppendInt(p.x).AppendInt(p.y).GetOutput();
}

void SetByte(ZXMLItem& item, const char* key, int8_t value) {
  item.SetAttribute(ZXMLKey(key), ZVariant(value));
}

}  // namespace

void ZControl::LoadFromDescription(ZXMLItem& node) {
  const bool outermost = ZDescriptionDepthGuard::Depth() == 0;
  const size_t keptChildren = children.size();
  const size_t keptLayouts = layouts.size();
  try {
    ReadAttributes(node);
    ZGuiTypeRegistry::Instance().CreateChildren(*this, node, false);
  } catch (...) {
    // A refused document leaves nothing half-built behind.
    if (outermost) {
      while (children.size() > keptChildren) {
        ZControl* added = children.back();
        added->DestroyContents(0);
        delete added;
      }
      layouts.resize(keptLayouts);
    }
    throw;
  }
}

void ZControl::ReadAttributes(ZXMLItem& node) {
  ZDescriptionReader in(node);
  bool present = false;
  in.Text("id", id);
  const bool visible = in.Truth("visible", present);
  if (present) SetVisible(visible);
  in.Name("controltype", kControlTypeNames, kUnknownControlType, controlType);
  const bool enabled = in.Truth("enabled", present);
  if (present) SetEnabled(enabled);
  ReadFlag(in, "tabstop", *this, ZControlFlag::TabStop);
  in.Name("font", kStyleFontAndColorNames, 0, fontIndex);
  ZString text;
  if (in.Text("colorize", text)) colour = ZColor::FromHexString(text);
  in.Extent("posx", position.x);
  in.Extent("posy", position.y);
  in.Extent("sizex", size.x);
  in.Extent("sizey", size.y);
  in.Extent("minclientsizex", minClientSize.x);
  in.Extent("minclientsizey", minClientSize.y);
  const bool autoSize = in.Truth("autodetectminimalsize", present);
  if (present) {
    SetFlag(ZControlFlag::AutoWidth, autoSize);
    SetFlag(ZControlFlag::AutoHeight, autoSize);
  }
  ReadFlag(in, "overlaycontrol", *this, ZControlFlag::Overlay);
  ReadFlag(in, "plastic", *this, ZControlFlag::Plastic);
  ReadFlag(in, "plasticadaptsize", *this, ZControlFlag::PlasticAdaptSize);
  ReadFlag(in, "collapsable", *this, ZControlFlag::Collapsable);
  const bool collapsed = in.Truth("collapsed", present);
  if (present) {
    ownCollapsedState.active = &ownCollapsedState;
    SetCollapsedState(collapsed);
  }
  in.Extent("layoutratiox", layoutRatio.x);
  in.Extent("layoutratioy", layoutRatio.y);
  in.Extent("layoutborderx", layoutBorder.x);
  in.Extent("layoutbordery", layoutBorder.y);
  int32_t clientLayout = 0;
  if (in.Int("clientlayout", clientLayout) && clientLayout != 0 && parent != nullptr) {
    parent->SetPrimaryChild(this);
  }
  int32_t placement = layoutPlacement;
  if (in.Name("layoutplacement", kPlacementNames, 0, placement)) {
    layoutPlacement = static_cast<uint8_t>(placement);
  }
  ReadFlag(in, "layoutsaveratiox", *this, ZControlFlag::LayoutSaveRatioX);
  ReadFlag(in, "layoutsaveratioy", *this, ZControlFlag::LayoutSaveRatioY);
  if (in.Text("caption", text)) SetCaption(text, kNormalCaption);
  if (in.Name("captiontype", kCaptionTypeNames, 0, captionType) && window != nullptr &&
      window->HasFlag(ZControlFlag::WindowLaidOut) && window != this &&
      HasFlag(ZControlFlag::Visible)) {
    Invalidate();
  }
  int32_t showHelp = 1;
  in.Int("showhelp", showHelp);
  if (showHelp != 0) titleOptions |= kShowHelp;
  if (in.Text("help", helpText) && helpText.Length() > 0) {
    SetFlag(ZControlFlag::UseParentHelp, false);
    titleOptions |= kShowHelp;
  }
  ReadFlag(in, "useparenthelp", *this, ZControlFlag::UseParentHelp);
  ReadFlag(in, "closeonescape", *this, ZControlFlag::CloseOnEscape);
  ReadFlag(in, "movetoscreencenter", *this, ZControlFlag::MoveToScreenCenter);
  ReadFlag(in, "autosavestate", *this, ZControlFlag::AutoSaveState);
  ReadFlag(in, "savewindowpos", *this, ZControlFlag::SaveWindowPos);
  ReadFlag(in, "savewindowsize", *this, ZControlFlag::SaveWindowSize);
  ReadFlag(in, "enablesavestate", *this, ZControlFlag::EnableSaveState);
  ReadFlag(in, "savesubcontrolstate", *this, ZControlFlag::SaveSubControlState);
}

void ZControl::DumpStructure(ZXMLItem& item) {
  item.SetAttribute(ZXMLKey("ID"), ZVariant(id));
  item.SetAttribute(ZXMLKey("SUBCONTROLS"), ZVariant(CountDescendants()));
  const ZPoint occupied = OccupiedSize();
  if (occupied.x <= 0 || occupied.y <= 0 || !IsVisibleInTree()) SetByte(item, "Visible", 0);
  if (!HasFlag(ZControlFlag::Visible)) SetByte(item, "VisibleControl", 0);
  if (!IsEnabledInTree()) SetByte(item, "Enabled", 0);
  if (HasFlag(ZControlFlag::Plastic)) SetByte(item, "Plastic", 1);
  if (HasFlag(ZControlFlag::UseParentHelp)) SetByte(item, "UseParentHelp", 1);
  if (HasFlag(ZControlFlag::HelpRoot)) SetByte(item, "HelpRoot", 1);
  if (!HasFlag(ZControlFlag::ShowSubControlHelp)) SetByte(item, "ShowSubControlHelp", 0);
  if (!HasFlag(ZControlFlag::EnabledSubControls)) SetByte(item, "EnabledSubControls", 0);
  if (IsCollapsed()) SetByte(item, "Collapsed", 1);
  const int32_t axes = GetResizableAxes();
  if ((axes & 1) == 0) SetByte(item, "ResizableX", 0);
  if ((axes & 2) == 0) SetByte(item, "ResizableY", 0);
  item.SetAttribute(ZXMLKey("Pos"), ZVariant(PointText(position)));
  item.SetAttribute(ZXMLKey("MinSize"), ZVariant(PointText(minimalSize)));
  item.SetAttribute(ZXMLKey("Size"), ZVariant(PointText(occupied)));
  item.SetAttribute(ZXMLKey("TotalPos"), ZVariant(PointText(windowPosition)));
  item.SetAttribute(ZXMLKey("LayoutRatio"), ZVariant(PointText(layoutRatio)));
  if (primaryChild != nullptr) item.SetAttribute(ZXMLKey("ClientLayout"), ZVariant(primaryChild->id));
  for (const auto& layout : layouts) {
    ZString members;
    for (const ZControl* member : layout->Controls()) {
      members.Append(member->id);
      members.Append(ZString(", "));
    }
    item.AddSubItem(ZString("layout"))->Value() = ZVariant(members);
  }
  for (ZControl* child : children) child->DumpStructure(*item.AddSubItem(ZString("control")));
}

ZString ZControl::PlainFileName(const ZString& windowId) {
  ZString name = windowId;
  name.ReplaceChar(u'/', u'_');
  name.ReplaceChar(u'\\', u'_');
  name.ReplaceChar(u'\0', u'_');
  for (int32_t i = 0; i + 1 < name.Length(); ++i) {
    if (name[i] == u'.' && name[i + 1] == u'.') name.ReplaceAt(i, 2, ZString("__"));
  }
  return name;
}

ZString ZControl::StructureFileName(const ZString& windowId) {
  ZString file("ControlStructure_");
  file.Append(PlainFileName(windowId));
  file.Append(ZString(".xml"));
  return file;
}

ZString ZControl::ExportControlStructure() {
  ZXMLItem document(ZString("ControlStructure"));
  ZControl& top = window != nullptr ? *window : *this;
  top.DumpStructure(document);
  const ZString path = GetTempFilePath(StructureFileName(top.id));
  document.SaveTextToFile(path, false);
  return path;
}
