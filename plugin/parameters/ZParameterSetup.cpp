#include "plugin/parameters/ZParameterSetup.h"

namespace {

// What both panel-header set-ups do before registering.
void PreparePanelHeader(ZPresetSelectorParameter& parameter) {
  parameter.SetMenuOptions(0x50);
  parameter.SetSwitchFlags(parameter.GetSwitchFlags() & 0xC0);
  parameter.SetFlagsC(parameter.GetFlagsC() & ~0x02);
  parameter.SetCollapseState(0);
  parameter.SetStyle(0, 2);
}

void SetStateAndDefault(ZOnOffParameter& parameter, bool state) {
  parameter.SetDefault(state);
  parameter.SetOn(state);
}

}  // namespace

void ZParameter::Setup(ZPresetSelectorParameter& parameter, ZParameterOwner* owner,
                       const ZString& name, const ZString& key, const ZString& helpText,
                       bool option, bool state) {
  PreparePanelHeader(parameter);
  Register(parameter, owner, name, key, helpText);
  parameter.SetFlagsA(parameter.GetFlagsA() | kImmediate);
  const uint8_t flags = parameter.GetSwitchFlags() & ~0x30;
  parameter.SetSwitchFlags(flags | 0x10 | (option ? 0x20 : 0x00));
  SetStateAndDefault(parameter, state);
}

void ZParameter::SetupText(ZPresetSelectorParameter& parameter, ZParameterOwner* owner,
                           const ZString& name, const ZString& key, const ZString& helpText,
                           bool option) {
  PreparePanelHeader(parameter);
  Register(parameter, owner, name, key, helpText);
  parameter.SetFlagsA(parameter.GetFlagsA() | kImmediate);
  const uint8_t flags = parameter.GetSwitchFlags() & ~0x20;
  parameter.SetSwitchFlags(flags | (option ? 0x20 : 0x00));
  SetStateAndDefault(parameter, false);
  parameter.SetFlagsA(parameter.GetFlagsA() | 0x04);
}

void ZParameter::SetupNamed(ZOnOffParameter& parameter, ZParameterOwner* owner,
                            const ZString& name, const ZString& key, const ZString& helpText,
                            bool state, int32_t argument, bool option) {
  Register(parameter, owner, name, key, helpText);
  parameter.SetFlagsA(parameter.GetFlagsA() | kImmediate);
  SetStateAndDefault(parameter, state);
  const uint8_t options = parameter.GetOptions() & 0xF0;
  parameter.SetOptions(options | 0x08 | (option ? 0x01 : 0x04));
  parameter.SetArgument(argument);
}

void ZParameter::SetupWithFlag(ZSwitchParameter& parameter, ZParameterOwner* owner,
                               const ZString& name, const ZString& key, const ZString& helpText,
                               int32_t index) {
  Register(parameter, owner, name, key, helpText);
  parameter.SetFlagsA(parameter.GetFlagsA() | kImmediate);
  ZChoiceValue& value = parameter.GetValue();
  value.SetChanged();
  if (value.GetIndex() != index) value.SetIndex(index);
  value.Clamp();
  value.SetDefaultIndex(index);
  parameter.SetOptions((parameter.GetOptions() & 0xE0) | 0x15);
  parameter.SetArgument(0);
}

void ZParameter::SetupList2(ZSwitchParameter& parameter, ZParameterOwner* owner,
                            const ZString& name, const ZString& key, const ZString& helpText,
                            int32_t index) {
  Register(parameter, owner, name, key, helpText);
  parameter.SetFlagsA(parameter.GetFlagsA() | kImmediate);
  parameter.SetOptions((parameter.GetOptions() & 0x80) | 0x20);
  ZChoiceValue& value = parameter.GetValue();
  value.SetDefaultIndex(index);
  value.SetIndex(index);
}

void ZParameter::SetupEx(ZIntParameter& parameter, ZParameterOwner* owner, const ZString& name,
                         const ZString& key, const ZString& helpText, int32_t number) {
  Register(parameter, owner, name, key, helpText);
  parameter.SetFlagsA(parameter.GetFlagsA() | kImmediate);
  parameter.SetOptions((parameter.GetOptions() & 0x80) | 0x20);
  ZIntValue& value = parameter.GetValue();
  value.SetDefault(number);
  value.Set(number);
}

void ZParameter::AddNamePrefix(ZParameter& parameter, const ZString& prefix) {
  const ZString name = parameter.GetDisplayName();
  if (parameter.GetSecondName().IsEmpty()) parameter.SetSecondName(name);
  parameter.SetName(JoinWithDash(prefix, name));
}
