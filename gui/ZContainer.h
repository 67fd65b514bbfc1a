#pragma once

// ZContainer: a plain control that holds child controls and their layouts (GUI tag
// "container"): control type "empty", no tab stop, passive, and its parent's help, listed in
// the help export as a container.
//
// ZEditorPanel: the plain control of an editor's area (GUI tag "editor"), control type "editor".

#include "gui/ZControl.h"

class ZContainer : public ZControl {
 public:
  ZContainer(ZControl* parent, const ZString& id) : ZControl(parent, id) {
    controlType = kEmpty;
    SetFlag(ZControlFlag::TabStop, false);
    SetFlag(ZControlFlag::PassiveState, true);
    SetFlag(ZControlFlag::UseParentHelp, true);
    SetFlag(ZControlFlag::ExportSubHelp, true);
  }
};

class ZEditorPanel : public ZControl {
 public:
  ZEditorPanel(ZControl* parent, const ZString& id) : ZControl(parent, id) { controlType = kEditor; }
};
