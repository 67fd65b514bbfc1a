#include "widgets/skin/ZSkinButton.h"

#include "plugin/parameters/ZParameter.h"

ZSkinButton::ZSkinButton(ZControl* parent, const ZString& id, ZParameter& parameter)
    : ZSkinKnobButton(parent, id, parameter.GetValueObject(), false), parameter_(parameter) {
  textSource = &parameter;
}
