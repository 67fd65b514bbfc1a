#include "views/meters/ZMeter.h"

#include "core/ZString.h"
#include "dsp/analysis/ZAnalyzerStoreFields.h"
#include "io/ZXMLItem.h"
#include "modulation/ZMeterSource.h"
#include "values/ZCaption.h"
#include "values/ZCaptionNames.h"
#include "values/ZValue.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

int32_t StdIcon(const char* name) {
  return ZCaptionNames::Find(ZCaptionNames::StdIcons(), ZString::FromCString(name));
}

}  // namespace

ZMeter::ZMeter(const ZString& meterName) : name(meterName) {}

ZMeter::~ZMeter() = default;

void ZMeter::SetChannelCount(int32_t count) { channelCount = count; }

void ZMeter::ResetSource() {
  if (source != nullptr) source->Reset();
}

ZString ZMeter::FormatValue(double value, bool decibels) const {
  return source != nullptr ? source->FormatValue(value, decibels) : ZString();
}

void ZMeter::Store(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  if (source != nullptr && source->HasSettings(context)) {
    ZStoreContext sub = context;
    sub.item = context.item->GetOrAddSubItem(ZString("Source"));
    source->StoreSettings(sub);
  }
  analyzer_fields::StoreTruth(context, ZXMLKey("DisplayMaximum"), displayMaximum,
                              displayMaximumDefault);
}

void ZMeter::AddMenuItems(ZMenu& menu) {
  if (source == nullptr || !source->AllowsMenuItems()) return;
  ZCaptionRef caption = ZCaptionRef::FromText("Maximum value", ZCaption::kDefaultTextFlags);
  caption.Modify().SetStdIcon(StdIcon(displayMaximum ? "checkboxon" : "checkboxoff"));
  menu.AddItem(caption, kMaximumValueCommand).hint =
      ZString("Displays maximum value instead of current temporary maximum");
}

bool ZMeter::OnMenuCommand(ZMenu*, int32_t command) {
  if (command != kMaximumValueCommand) return false;
  displayMaximum = !displayMaximum;
  return true;
}

void ZMeter::ForwardContextMenu(ZControl& control) {
  control.clickEvents[1].AddListener(this, &ZMeter::OnContextClick);
}

void ZMeter::OnContextClick(ZClickEventPayload* payload) {
  ZControlEventPayload forwarded{nullptr, payload->control, nullptr};
  changeEvent.ExecuteImmediately(&forwarded);
}
