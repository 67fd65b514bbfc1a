#include "widgets/skin/ZSkinMeter.h"

#include "plugin/multiparameters/ZMultiParameter.h"

ZSkinMeter::ZSkinMeter(ZControl* parent, const ZString& id, ZMultiParameter& multiParameter,
                       ZMultiParameterMeterDisplay& display)
    : ZMeterBar(parent, id, false, false, -1, 0, 16),
      multiParameter_(multiParameter),
      display_(display) {
  range_.BindStart(&display_.lower);
  range_.BindEnd(&display_.upper);
  range_.thresholds[0] = ZMultiParameterMeterDisplay::kSplit;
  segments.push_back(&range_);
}

ZSkinMeter::~ZSkinMeter() = default;

void ZSkinMeter::Paint(ZDrawer& drawer) {
  display_.Show(multiParameter_.EditorNormalizedValue());
  range_.parts[0].value = display_.colors[0];
  range_.parts[1].value = display_.colors[1];
  ZMeterBar::Paint(drawer);
}
