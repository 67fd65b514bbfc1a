#include "modules/surgesieve/ZSurgeSieveSection.h"

#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterSetup.h"

void ZNameOnlyParameter::RegisterNameOnly(ZNameOnlyParameter& parameter, ZParameterOwner* owner,
                                          const ZString& name) {
  ZParameter::Register(parameter, owner, name, ZString("~"), ZString());
  ZSurgeSieveHide(parameter);
}

void ZSurgeSieveHide(ZParameter& parameter) {
  parameter.SetFlagsA(static_cast<uint8_t>(parameter.GetFlagsA() | ZAudioPluginBase::kUnlistedBit));
}

ZSurgeSieveSection::ZSurgeSieveSection()
    : Depths{ZPercentParameter(ZValueRef<double>::Own(0.5), -1.0, 1.0),
             ZPercentParameter(ZValueRef<double>::Own(0.5), -1.0, 1.0),
             ZPercentParameter(ZValueRef<double>::Own(0.5), -1.0, 1.0),
             ZPercentParameter(ZValueRef<double>::Own(0.5), -1.0, 1.0)} {}

ZString ZSurgeSieveSection::Numbered(const char* literal, int32_t number) {
  ZString text = ZString::FromCString(literal);
  text.Append(ZString::FromInteger(number, 10, 0, u' '));
  return text;
}

void ZSurgeSieveSection::CreateDepthParameters(ZAudioPlugin* owner, const Texts& texts,
                                               int32_t number) {
  static constexpr const char* kDepthNames[kControls] = {"Depth Frequency", "Depth Q",
                                                         "Depth Character", "Depth Drive"};
  const ZString name = Numbered(texts.name, number);
  ZNameOnlyParameter::RegisterNameOnly(Source, owner, name);
  for (int32_t k = 0; k < kControls; ++k) {
    ZPercentParameter& depth = Depths[static_cast<size_t>(k)];
    ZSetupModuleNumber(depth, owner, -1.0, 1.0, 0.0, ZString::FromCString(kDepthNames[k]),
                       Numbered(texts.depthKeys[k], number),
                       ZString::FromCString(texts.depthHelps[k]));
    ZParameter::AddNamePrefix(depth, name);
  }
}

void ZSurgeSieveSection::CreatePanelHead(ZAudioPlugin* owner, const char* name,
                                         const char* tabKey, const char* enableKey,
                                         const char* help, uint32_t colour, int32_t number) {
  const ZString sectionName = Numbered(name, number);
  ZParameter::Register(Tab, owner, sectionName, Numbered(tabKey, number), ZString());
  ZSurgeSieveHide(Tab);
  ZParameter::Setup(Enable, owner, sectionName, Numbered(enableKey, number),
                    ZString::FromCString(help), false, number == 1);
  Enable.SetColour(colour);
}

std::array<float, ZSurgeSieveSection::kControls> ZSurgeSieveSection::GetDepths() const {
  std::array<float, kControls> depths{};
  if (!IsActive()) return depths;
  for (int32_t k = 0; k < kControls; ++k)
    depths[static_cast<size_t>(k)] =
        static_cast<float>(Depths[static_cast<size_t>(k)].GetProcessing());
  return depths;
}
