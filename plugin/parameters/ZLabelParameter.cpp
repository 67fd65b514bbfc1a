#include "plugin/parameters/ZLabelParameter.h"

void ZLabelParameter::Setup(ZLabelParameter& parameter, ZParameterOwner* owner,
                            const ZString& name, bool first, bool second) {
  Register(parameter, owner, name, ZString("~"), ZString());
  parameter.SetFlagsA(parameter.GetFlagsA() | 0x04);
  const auto kept = static_cast<uint8_t>(parameter.layout_ & 0xF0);
  parameter.layout_ = static_cast<uint8_t>(kept | (first ? kLayoutFirst : 0) |
                                           (second ? kLayoutSecond : 0));
  parameter.layoutArgument_ = 0;
}
