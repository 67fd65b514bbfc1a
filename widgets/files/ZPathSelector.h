#pragma once

// ZPathSelector: a folder setting as a text field, relative to a root folder, with a button that
// opens the folder window ("Directory_" + the selector's name, "Select path") at the field's
// folder. The selector's change event (posted, the selector as sender) tells its owner that the
// folder changed; the owner reads the field. Cancel leaves the field and posts nothing.
//
// Threads: [main thread] everything.

#include "core/ZString.h"
#include "widgets/controls/ZPanel.h"

class ZButton;
class ZEdit;
struct ZClickEventPayload;

class ZPathSelector : public ZPanel {
 public:
  static constexpr int32_t kSelectIcon = 121;
  static constexpr int32_t kButtonWidth = 50;

  ZPathSelector(ZControl* parent, const ZString& name, const ZString& rootFolder);
  ~ZPathSelector() override;

  // Runs the folder window; Ok writes the chosen folder relative to the root (the root itself
  // is the empty text) and posts the change.
  void OnSelect(ZClickEventPayload* payload = nullptr);
  // The base state, then the state-loaded event at once, so that listeners read the field again.
  void LoadControlState(ZXMLItem& node) override;
  void OnCollapsedStateChanged(bool collapsed) override;

  const ZString& GetRoot() const noexcept { return root_; }

  ZEdit* field = nullptr;
  ZButton* selectButton = nullptr;

 private:
  void PostChange();
  void OnFieldChanged(ZControlEventPayload* payload);

  ZString root_;
};
