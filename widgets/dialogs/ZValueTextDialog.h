#pragma once

// ZValueTextDialog: the text-entry dialog of a value control ("Enter new value", "ValueByText"):
// a single-line edit dialog with a panel area below the text field, in which the typed value
// places its entry panels before the dialog is shown. Ok hands the text to the request.
//
// Threads: [main thread] everything.

#include <memory>

#include "widgets/controls/ZValuePopups.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/dialogs/ZValueEntryPanels.h"

class ZContainer;

class ZValueTextDialog : public ZEditDialog, public ZValueEntryHost {
 public:
  // Placed below control with the panels the request's value adds; Open shows it.
  ZValueTextDialog(ZControl& control, const ZValueTextRequest& request);
  ~ZValueTextDialog() override;

  // The value controls' text entry window: a dialog for the request, shown.
  static std::unique_ptr<ZControl> Open(ZControl& control, const ZValueTextRequest& request);

  ZControl& PanelArea() override;
  ZEdit& TextField() override { return *textEdit; }
  // The tempo of the nearest tempo source above the control (its windows' owners included).
  double HostTempo() const override;

 private:
  void OnAccepted(ZDialogEventPayload* payload);

  ZControl& control_;
  ZContainer* panelArea_ = nullptr;
  std::function<void(const ZString&)> entered_;
};
