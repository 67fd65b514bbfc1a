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

void ZButtonBase::ExportHelp(ZHelpExportContext& context) {
  ZHelpExportPayload payload{nullptr, this, nullptr, &context};
  helpExportEvent.ExecuteImmediately(&payload);
}
