#include "gui/ZButtonBase.h"

ZButtonBase::ZButtonBase(ZControl* parent, const ZString& id)
    : ZCaptionControl(parent, id, ZCaptionRef::FromString(ZString(), ZCaption::kDefaultTextFlags)) {
  // The default caption holds no text.
  GetCaptionRef().Modify().Clear();
}

ZButtonBase::~ZButtonBase() = default;

void ZButtonBase::ResetToDefaults() {
  ZControl::ResetToDefaults();
  ZControlEventPayload payload{nullptr, this, nullptr};
  resetEvent.ExecuteImmediately(&payload);
}

void ZButtonBase::ExportHelp(ZHelpExportRecord& record) {
  ZHelpExportPayload payload{nullptr, this, nullptr, &record};
  helpExportEvent.ExecuteImmediately(&payload);
}

ZButton::ZButton(ZControl* parent, const ZString& id, const ZCaptionRef& caption,
                 const ZClickHandler& handler)
    : ZButtonBase(parent, id) {
  for (ZCaptionRef& alternative : alternativeCaptions) alternative.Modify();
  GetCaptionRef() = caption;
  ResetStyle();
  SetCaption(GetCaptionRef());
  handler.ConnectTo(clickEvent);
}

ZButton::~ZButton() = default;

void ZButton::ResetStyle() noexcept { controlType = kButton; }
