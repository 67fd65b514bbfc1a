#include "widgets/styles/ZStyleDescription.h"

#include "gui/ZControl.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZStyleAttributes.h"

using detail::ReadStyleByte;
using detail::ReadStyleInt;

namespace {

ZXMLItem& Section(ZXMLItem& root, const char* name) { return *root.GetOrAddSubItem(ZString::FromCString(name)); }

// The section when the root has it.
ZXMLItem* PresentSection(ZXMLItem& root, const char* name) { return root.FindSubItem(ZString::FromCString(name)); }

void ReadWindow(ZStyleWindowElement& record, ZXMLItem& root, const char* name, ZStyle& style) {
  record.Reset();
  record.Load(Section(root, name), style);
}

constexpr const char* kKnobVariants[] = {nullptr, "knobincontrol", "knobindisplay", "knobineditor"};
constexpr const char* kRotatorVariants[] = {nullptr, "rotatorincontrol", "rotatorindisplay", "rotatorineditor"};

}  // namespace

void ZStyleDescription::Read(ZXMLItem& root, ZStyle& style,
                             std::array<ZPoint, ZStyle::kControlTypeCount>& defaultLayoutBorders) {
  ReadWindow(window, root, "window", style);
  ReadWindow(panel, root, "panel", style);
  ReadWindow(control, root, "control", style);
  const auto readOptionalWindow = [&](ZStyleWindowElement& record, const char* name) {
    record.Reset();
    ZXMLItem* item = PresentSection(root, name);
    if (item != nullptr) record.Load(*item, style);
    return item != nullptr ? &record : &control;
  };
  displayUsed = readOptionalWindow(display, "display");
  editorUsed = readOptionalWindow(editor, "editor");
  ReadWindow(edit, root, "edit", style);
  const auto readOptionalElement = [&](ZStyleElement& element, const char* name) {
    element.Reset();
    ZXMLItem* item = PresentSection(root, name);
    if (item != nullptr) element.Load(*item, style, 0);
    return item != nullptr ? &element : &edit.body;
  };
  valueUsed = readOptionalElement(valueElement, "value");
  selectorUsed = readOptionalElement(selectorElement, "selector");
  ReadWindow(menu, root, "menu", style);

  button.Load(Section(root, "button"), style);
  captionButton.Load(Section(root, "captionbutton"), style);
  radioButton.Load(Section(root, "radiobutton"), style);
  checkBox.Load(Section(root, "checkbox"), style);

  tracker.vertical = 0;
  tracker.Load(Section(root, "tracker"), style);
  vTracker.vertical = 1;
  ZXMLItem* own = PresentSection(root, "vtracker");
  if (own != nullptr && (own->Attributes().Count() > 0 || own->SubItemCount() > 0)) {
    vTracker.Load(*own, style);
  } else {
    // No vertical look of its own: the horizontal one turned a quarter.
    vTracker.Load(Section(root, "tracker"), style);
    for (ZStyleElement* e : {&vTracker.image, &vTracker.selector, &vTracker.pointer}) e->Transpose();
  }
  progressBar.vertical = 0;
  progressBar.Load(Section(root, "progressbar"), style);

  knobs[kPlain].Load(Section(root, "knob"), style, false);
  rotators[kPlain].Load(Section(root, "rotator"), style, true);
  ReadKnobVariants(root, style);

  hScrollBar.Load(Section(root, "hscrollbar"), style);
  vScrollBar.Load(Section(root, "vscrollbar"), style);
  tabSet.Load(Section(root, "tabset"), style);
  menuBar.Load(Section(root, "menubar"), style);
  ReadCheckIcons(root, style);

  ZXMLItem& list = Section(root, "listcontrol");
  listSelector.Load(Section(list, "selector"), style, 0);
  listSelectedItem.Load(Section(list, "selecteditem"), style, 0);
  ZXMLItem& menuItems = Section(root, "menu");
  menuSelector.Load(Section(menuItems, "selector"), style, 0);
  menuSelectedItem.Load(Section(menuItems, "selecteditem"), style, 0);
  ZXMLItem& tree = Section(root, "treecontrol");
  treeInvertLineColor = ReadStyleByte(tree, "invertlinecolor", 0);
  treeParentCrossOffset = ReadStyleInt(tree, "parentcrossoffset", 3);
  ZXMLItem& splitter = Section(root, "splitter");
  splitterVImage.Load(Section(splitter, "vimage"), style, 0);
  splitterHImage.Load(Section(splitter, "himage"), style, 0);

  FillTypeTables(style, defaultLayoutBorders);
}

void ZStyleDescription::ReadKnobVariants(ZXMLItem& root, ZStyle& style) {
  for (int32_t c = kInControl; c < kKnobContexts; ++c) {
    const auto read = [&](std::array<ZStyleKnobElement, kKnobContexts>& records,
                          std::array<ZStyleKnobElement*, kKnobContexts>& used, const char* name, bool isRotator) {
      ZXMLItem* item = PresentSection(root, name);
      const bool enabled = item != nullptr && ReadStyleInt(*item, "enabled", 0) != 0;
      if (enabled) records[size_t(c)].Load(*item, style, isRotator);
      used[size_t(c)] = enabled ? &records[size_t(c)] : &records[kPlain];
    };
    read(knobs, knobUsed, kKnobVariants[c], false);
    read(rotators, rotatorUsed, kRotatorVariants[c], true);
  }
}

void ZStyleDescription::ReadCheckIcons(ZXMLItem& root, ZStyle& style) {
  ZXMLItem& section = Section(root, "controlcheckbox");
  const char* names[3] = {"iconon", "iconoff", "icongrayed"};
  for (size_t i = 0; i < 3; ++i) {
    const ZString resource = section.GetRequiredAttribute(ZXMLKey(names[i])).ToString();
    style.LoadResourceAlphaMask(checkIcons[i], resource, true);
  }
  checkIconAlpha = ReadStyleByte(section, "alpha", 255);
}

void ZStyleDescription::FillTypeTables(ZStyle& style,
                                       std::array<ZPoint, ZStyle::kControlTypeCount>& defaultLayoutBorders) {
  using T = ZControl::ControlType;
  const auto buttonOf = [](ZStyleElement& image, ZStyleElement& valueButton, uint8_t enable) {
    return enable != 0 ? &valueButton : &image;
  };
  struct Source {
    ZStyleElement* values;
    ZStyleElement* element;
  };
  const auto same = [](ZStyleElement& e) { return Source{&e, &e}; };
  std::array<Source, ZStyle::kControlTypeCount> sources{};
  sources[T::kWindow] = same(window.body);
  sources[T::kPanel] = same(panel.body);
  sources[T::kControl] = same(control.body);
  sources[T::kDisplay] = same(displayUsed->body);
  sources[T::kEditor] = same(editorUsed->body);
  sources[T::kButton] = same(button.image);
  sources[T::kCaptionButton] = same(captionButton.image);
  sources[T::kCheckBox] = same(checkBox.box);
  for (auto [type, record] : {std::pair{T::kTracker, &tracker}, {T::kVTracker, &vTracker}, {T::kProgressBar, &progressBar}})
    sources[type] = {&record->image, buttonOf(record->image, record->valueButton, record->enableValueButton)};
  for (auto [type, record] : {std::pair{T::kRotator, &rotators[kPlain]}, {T::kKnob, &knobs[kPlain]}})
    sources[type] = {&record->image, buttonOf(record->image, record->valueButton, record->enableValueButton)};
  sources[T::kHScrollBar] = same(hScrollBar.image);
  sources[T::kVScrollBar] = same(vScrollBar.image);
  sources[T::kEdit] = same(edit.body);
  sources[T::kSwitcher] = same(*valueUsed);
  sources[T::kValue] = same(*valueUsed);
  sources[T::kSelector] = same(*selectorUsed);
  sources[T::kTabSet] = {&tabSet.image, &tabSet.selectedItem};
  sources[T::kMenu] = same(menu.body);
  sources[T::kMenuBar] = {&menuBar.image, &menuBar.selectedItem};

  typeRecords = {};
  const int32_t grownX = style.ScaleX(8) - 8, grownY = style.ScaleY(8) - 8;
  for (int32_t type = T::kWindow; type <= T::kMenuBar; ++type) {
    const Source& s = sources[size_t(type)];
    if (s.values == nullptr) continue;  // static
    ZStyleTypeRecord& r = typeRecords[size_t(type)];
    const ZStyleElement& e = *s.values;
    r = {e.frameBorder.x, e.frameBorder.y, e.contentOffset.x, e.contentOffset.y, e.invertWhenPressed, s.element};
    const bool windowLike = type <= T::kEditor || type == T::kMenu;
    if (windowLike && (grownX > 0 || grownY > 0)) {
      const ZStyleStateImages& normal = e.states[ZStyleElement::kNormal];
      // An oversampled body brings its own resolution.
      if (!normal.HasImages() || normal.images[0]->layout.oversampling <= 1) {
        r.frameBorderX += grownX;
        r.frameBorderY += grownY;
      }
    }
    if (type == T::kCheckBox) {
      const int32_t shift = (checkBox.on.states[ZStyleElement::kNormal].rectangle.width + checkBox.contentSpace + 1) / 2;
      r.frameBorderX += shift;
      r.contentOffsetX += shift;
    }
    if (type != T::kWindow && type != T::kMenu) defaultLayoutBorders[size_t(type)] = e.defaultLayoutBorder;
  }
}
