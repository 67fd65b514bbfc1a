#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZLabel.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLayout.h"

ZLabel& ZControl::AddLabel(ZControl& container, const ZCaptionRef& caption, ZControl& control) {
  // A layout registers itself with its owner, which keeps it.
  ZLayout* layout = container.layouts.empty() ? new ZGridLayout(container, 2)
                                              : container.layouts.back().get();
  ZString labelId = control.id;
  labelId.Append(ZString("Label"));
  auto* label = new ZLabel(&container, labelId, caption);  // owned by the container
  label->layoutRatio = ZPoint{0, 0};
  layout->Attach(*label);
  control.layoutRatio.x = 100;
  layout->Attach(control);
  control.attachedLabel = label;
  return *label;
}

void ZControl::PostChangeEvent(ZClickEventPayload*) {
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZControl::ExecuteOnChange() noexcept {
  // Each listener runs in its own guard already; this one keeps the control's input handling
  // safe from anything the delivery itself throws.
  try {
    ZChangePayload payload{nullptr, this, nullptr};
    changeEvents[0].ExecuteImmediately(&payload);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ExecuteOnChange"));
  }
}
