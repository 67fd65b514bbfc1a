#pragma once
// ZPanel: a container (GUI tag "panel"), framed as a panel or without a background of its own;
// an unframed one takes its parent's help and lists its children's.

#include "gui/ZControl.h"

class ZPanel : public ZControl {
 public:
  ZPanel(ZControl* parent, const ZString& id, bool framed);
  ~ZPanel() override;

  // Posts the panel's first change event, for its owner to relayout after the change.
  void OnCollapsedStateChanged(bool collapsed) override;
};
