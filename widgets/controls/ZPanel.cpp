#include "widgets/controls/ZPanel.h"

ZPanel::ZPanel(ZControl* parent, const ZString& id, bool framed) : ZControl(parent, id) {
  SetFlag(ZControlFlag::TabStop, false);
  controlType = framed ? kPanel : kEmpty;
  if (!framed) {
    SetFlag(ZControlFlag::UseParentHelp, true);
    SetFlag(ZControlFlag::ExportSubHelp, true);
  }
}

ZPanel::~ZPanel() = default;

void ZPanel::OnCollapsedStateChanged(bool) { PostChangeEvent(nullptr); }
