#pragma once
// ZSurgeSieveAlgorithmDisplay: the programmable filter's algorithm text in a tool window. The
// button "Edit algorithm" opens a multi-line editor over the panel, filled with the current
// text; Ok gives the edited text to the module, which compiles it and reports in its status
// line. The window outlives a closed panel; its Ok then changes nothing.
//
// Threads: [main thread] everything.

#include "core/ZEvent.h"
#include "editor/rack/ZModuleDisplay.h"

class ZButton;
class ZEditDialog;
class ZSurgeSieve;
struct ZClickEventPayload;
struct ZDialogEventPayload;

class ZSurgeSieveAlgorithmDisplay : public ZModuleDisplay, public ZEventLinks {
 public:
  ZSurgeSieveAlgorithmDisplay(ZControl& slot, ZSurgeSieve& sieve);

  ZControl& View() const override;
  void Tick() override {}
  bool IsAttached() const override { return false; }

  // The editor of the current text (the window system owns it).
  ZEditDialog* OpenEditor();

 private:
  void OnEditClicked(ZClickEventPayload* payload);
  void OnEdited(ZDialogEventPayload* payload);

  ZSurgeSieve& sieve_;
  ZButton* edit_ = nullptr;  // a child of the slot, owned by it
};
