#include "widgets/creators/ZWidgetCreators.h"

#include <memory>

#include "gui/ZButtonBase.h"
#include "gui/ZCaptionControl.h"
#include "gui/ZContainer.h"
#include "gui/ZGuiCreators.h"
#include "gui/ZGuiTypeRegistry.h"
#include "gui/ZLabel.h"
#include "platform/MultimediaTimer.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZEditCreators.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZProgressBar.h"
#include "widgets/controls/ZRepeaterButton.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZTabSet.h"
#include "widgets/controls/ZValueControlTypes.h"
#include "widgets/controls/ZZoomer.h"
#include "widgets/editors/ZEditorTypes.h"
#include "widgets/files/ZDirectoryTreeCreator.h"
#include "widgets/files/ZFileSelectorCreators.h"
#include "widgets/lists/ZGuiListBox.h"
#include "widgets/lists/ZTreeControl.h"
#include "widgets/menus/ZMenuBar.h"
#include "widgets/values/ZSkinValueTypes.h"

namespace {

// Caption text flags: vertically centred, and on a single line.
constexpr int32_t kCentredText = ZCaption::kDefaultTextFlags;
constexpr int32_t kCentredLine = ZCaption::kDefaultTextFlags | ZCaption::kSingleLine;

ZCaptionRef EmptyCaption(int32_t textFlags) { return ZCaptionRef::FromString(ZString(), textFlags); }

void MakePassive(ZControl& control) {
  control.SetFlag(ZControlFlag::TabStop, false);
  control.SetFlag(ZControlFlag::PassiveState, true);
}

// The settings of "static" that "multilinestatic" shares.
void MakeStaticText(ZCaptionControl& control) {
  control.controlType = ZControl::kStatic;
  MakePassive(control);
  control.styleBits &= static_cast<uint8_t>(~ZControl::kStyleUpperCase);
  control.captionAlpha = ZLabel::kStaticCaptionAlpha;
}

// Each control below belongs to the parent's children from its construction on.

ZControl& MakePanel(ZControl& parent) {
  auto* panel = new ZPanel(&parent, ZString(), true);
  MakePassive(*panel);
  return *panel;
}

ZControl& MakeDescriptionEditor(ZControl& parent) { return *new ZEditorPanel(&parent, ZString()); }
ZControl& MakeContainer(ZControl& parent) { return *new ZContainer(&parent, ZString()); }

ZControl& MakeStatic(ZControl& parent) {
  auto* text = new ZStatic(&parent, ZString(), EmptyCaption(kCentredLine), false);
  MakeStaticText(*text);
  return *text;
}

ZControl& MakeLabel(ZControl& parent) {
  auto* label = new ZLabel(&parent, ZString(), EmptyCaption(kCentredLine));
  MakeStaticText(*label);
  label->layoutPlacement = 1;
  label->layoutRatio = {0, 0};
  return *label;
}

ZControl& MakeMultiLineStatic(ZControl& parent) {
  auto* text = new ZCaptionControl(&parent, ZString(), EmptyCaption(kCentredText));
  MakeStaticText(*text);
  text->layoutRatio = {100, 100};
  return *text;
}

ZControl& MakeButton(ZControl& parent) {
  return *new ZButton(&parent, ZString(), ZCaptionRef(), ZClickHandler());
}

ZControl& MakeRepeaterButton(ZControl& parent) {
  return *new ZRepeaterButton(&parent, ZString(), EmptyCaption(kCentredLine));
}

ZControl& MakeCheckBox(ZControl& parent) {
  return *new ZCheckBox(&parent, ZString(), EmptyCaption(kCentredLine), ZCheckStateRef{});
}

ZControl& MakeTabSet(ZControl& parent) { return *new ZTabSet(&parent, ZString(), true); }
ZControl& MakeListBox(ZControl& parent) { return *new ZGuiListBox(&parent, ZString()); }
ZControl& MakeTreeControl(ZControl& parent) { return *new ZTreeControl(&parent, ZString()); }

ZControl& MakeMenuBar(ZControl& parent) {
  auto* bar = new ZMenuBar(&parent, ZString());
  bar->layoutRatio.y = 0;
  bar->SetFlag(ZControlFlag::RepaintOnMouseState, true);
  return *bar;
}

ZControl& MakeProgressBar(ZControl& parent) {
  auto* bar = new ZProgressBar(&parent, ZString());
  bar->startTime = platform::MultimediaTimeMs();
  MakePassive(*bar);
  return *bar;
}

ZControl& MakeScrollBar(ZControl& parent) { return *new ZScrollBar(&parent, ZString()); }
ZControl& MakeZoomer(ZControl& parent) { return *new ZZoomer(&parent, ZString()); }

ZControl& MakeSplitter(ZControl& parent) {
  auto* splitter = new ZSplitter(&parent, ZString(), false);
  splitter->SetFlag(ZControlFlag::RepaintOnMouseState, true);
  splitter->SetFlag(ZControlFlag::PassiveState, true);
  return *splitter;
}

struct MadeTag {
  const char* name;
  ZMadeControlCreator::Make make;
};

constexpr MadeTag kMadeTags[] = {
    {"panel", &MakePanel},
    {"editor", &MakeDescriptionEditor},
    {"container", &MakeContainer},
    {"static", &MakeStatic},
    {"label", &MakeLabel},
    {"multilinestatic", &MakeMultiLineStatic},
    {"button", &MakeButton},
    {"repeaterbutton", &MakeRepeaterButton},
    {"checkbox", &MakeCheckBox},
    {"tabset", &MakeTabSet},
    {"listbox", &MakeListBox},
    {"treecontrol", &MakeTreeControl},
    {"menubar", &MakeMenuBar},
    {"progressbar", &MakeProgressBar},
    {"scrollbar", &MakeScrollBar},
    {"zoomer", &MakeZoomer},
    {"splitter", &MakeSplitter},
};

}  // namespace

void RegisterWidgetCreators(ZGuiTypeRegistry& registry) {
  // Buckets are sorted, so the order of registration changes nothing among distinct names.
  for (const MadeTag& tag : kMadeTags) {
    RegisterUnlessHeld(registry,
                       std::make_unique<ZMadeControlCreator>(ZString::FromCString(tag.name), tag.make));
  }
  RegisterEditCreators(registry);        // "comboedit", "edit", "multilineedit"
  RegisterValueControlTypes(registry);   // "tracker", "vtracker", "rotator", "knob", "valuebutton", "switcher"
  RegisterEditorTypes(registry);         // "selector", "vector2deditor", "coloreditor", "colorselectbutton"
  RegisterDirectoryTreeCreator(registry);
  RegisterFileListBoxCreator(registry);
  RegisterFileSelectorCreator(registry);
  RegisterSkinValueTypes(registry);
}
