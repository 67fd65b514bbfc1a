#include "hosts/aax/ZAAXDescription.h"

#include <array>
#include <string>

namespace aax = platform::aax;

namespace {

constexpr const char* kEffectName = "Lowdrift";
constexpr const char* kManufacturerName = "Quorvane";
constexpr uint32_t kPackageVersion = 67072;

// In the order they are added. Hosts store the identifiers that the offsets make, so they stay
// as they are: o x (o - 1) / 2 + i - 1 for the ordinary rows, 36 for every ambisonic one.
constexpr std::array<ZAAXStemConfiguration, 12> kConfigurations{{
    {1, 1, 0, false},
    {1, 2, 1, false},
    {2, 2, 2, false},
    {3, 3, 5, false},
    {4, 4, 9, false},
    {5, 5, 14, false},
    {6, 6, 20, false},
    {7, 7, 27, false},
    {8, 8, 35, false},
    {4, 4, 36, true},
    {9, 9, 36, true},
    {16, 16, 36, true},
}};
constexpr size_t kFirstAmbisonicRow = 9;

// The row the ordinary configurations start from for a minimum channel count; the end of the
// ordinary rows when there is none.
size_t FirstOrdinaryRow(int32_t minimumChannels) {
  if (minimumChannels <= 1) return 0;
  if (minimumChannels > 8) return kFirstAmbisonicRow;
  // m = 2 starts at 1 to 2; from 3 on, at the m to m row.
  return minimumChannels == 2 ? 1 : static_cast<size_t>(minimumChannels);
}

}  // namespace

aax::AAX_EStemFormat ZAAXStemFormat(int32_t channels, bool ambisonic) {
  if (ambisonic) {
    switch (channels) {
      case 4: return aax::StemFormat(0xE, 4);
      case 9: return aax::StemFormat(0x12, 9);
      case 16: return aax::StemFormat(0x13, 16);
      default: return aax::AAX_eStemFormat_None;
    }
  }
  switch (channels) {
    case 1: return aax::StemFormat(0, 1);
    case 2: return aax::StemFormat(1, 2);
    case 3: return aax::StemFormat(2, 3);
    case 4: return aax::StemFormat(4, 4);
    case 5: return aax::StemFormat(5, 5);
    case 6: return aax::StemFormat(6, 6);
    case 7: return aax::StemFormat(0xB, 7);
    case 8: return aax::StemFormat(0xC, 8);
    default: return aax::AAX_eStemFormat_None;
  }
}

aax::AAX_Result ZAAXDescribeEffects(aax::AAX_ICollection* collection,
                                    ZAAXInformationSource information,
                                    const ZAAXProcedures& procedures) {
  if (collection == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  aax::AAX_IEffectDescriptor* effect = collection->NewDescriptor();
  if (effect == nullptr) return aax::AAX_ERROR_NULL_OBJECT;
  ZAAXDescribeEffect(*effect, information(), procedures);
  collection->AddEffect(kEffectName, effect);
  collection->SetManufacturerName(kManufacturerName);
  collection->AddPackageName(kEffectName);
  collection->SetPackageVersion(kPackageVersion);
  return aax::AAX_SUCCESS;
}

void ZAAXDescribeEffect(aax::AAX_IEffectDescriptor& effect,
                        const ZAAXPluginInformation& information,
                        const ZAAXProcedures& procedures) {
  effect.AddName(kEffectName);
  effect.AddProcPtr(procedures.createEffectParameters,
                    aax::AAX_eProcPtrID_Create_EffectParameters);
  if (procedures.createEffectGUI != nullptr) {
    effect.AddProcPtr(procedures.createEffectGUI, aax::AAX_eProcPtrID_Create_EffectGUI);
  }
  const int32_t maximum = information.maximumChannels;
  for (size_t row = FirstOrdinaryRow(information.minimumChannels); row < kFirstAmbisonicRow;
       ++row) {
    if (kConfigurations[row].outputs > maximum) break;
    if (kConfigurations[row].inputs <= maximum) {
      ZAAXDescribeStemConfiguration(effect, kConfigurations[row], information, procedures);
    }
  }
  if (maximum < 9) return;
  for (size_t row = kFirstAmbisonicRow; row < kConfigurations.size(); ++row) {
    ZAAXDescribeStemConfiguration(effect, kConfigurations[row], information, procedures);
  }
}

void ZAAXDescribeStemConfiguration(aax::AAX_IEffectDescriptor& effect,
                                   const ZAAXStemConfiguration& configuration,
                                   const ZAAXPluginInformation& information,
                                   const ZAAXProcedures& procedures) {
  aax::AAX_IComponentDescriptor* component = effect.NewComponentDescriptor();
  if (component == nullptr) return;
  component->AddAudioIn(0);
  if (information.inputBuses >= 2) component->AddSideChainIn(1);
  component->AddAudioOut(2);
  for (int32_t bus = 2; bus <= information.outputBuses; ++bus) {
    const std::string name = "Output " + std::to_string(bus);
    component->AddAuxOutputStem(0, aax::AAX_eStemFormat_Stereo, name.c_str());
  }
  component->AddAudioBufferLength(3);
  component->AddDataInPort(4, 4, 1);
  component->AddPrivateData(7, 8, 0);
  if (information.receivesMIDI != 0) {
    component->AddMIDINode(5, aax::AAX_eMIDINodeType_LocalInput, "Lowdrift", 0xFFFF);
  }
  if (information.sendsMIDI != 0) {
    component->AddMIDINode(6, aax::AAX_eMIDINodeType_LocalOutput, "Lowdrift Out", 0xFFFF);
  }

  aax::AAX_IPropertyMap* properties = component->NewPropertyMap();
  if (properties != nullptr) {
    const int32_t offset = configuration.offset;
    const bool ambisonic = configuration.ambisonic;
    properties->AddProperty(aax::AAX_eProperty_ManufacturerID, static_cast<int32_t>(kAAXManufacturerID));
    properties->AddProperty(aax::AAX_eProperty_ProductID, static_cast<int32_t>(kAAXProductID));
    properties->AddProperty(aax::AAX_eProperty_CanBypass, 1);
    properties->AddProperty(aax::AAX_eProperty_InputStemFormat,
                            ZAAXStemFormat(configuration.inputs, ambisonic));
    properties->AddProperty(aax::AAX_eProperty_OutputStemFormat,
                            ZAAXStemFormat(configuration.outputs, ambisonic));
    properties->AddProperty(aax::AAX_eProperty_PlugInID_Native,
                            static_cast<int32_t>(kAAXManufacturerID + static_cast<uint32_t>(offset)));
    properties->AddProperty(aax::AAX_eProperty_PlugInID_AudioSuite, kAAXAudioSuiteIDBase + offset);
    properties->AddProperty(static_cast<aax::AAX_EProperty>(304), 1);
    properties->AddProperty(static_cast<aax::AAX_EProperty>(308), 1);
  }
  component->AddProcessProc_Native(procedures.process, properties, nullptr, nullptr, nullptr);
  effect.AddComponent(component);
}
