#include "product/ZModuleOptions.h"

#include "plugin/audioplugin/ZSettingsObject.h"

ZModuleOptions ZModuleOptions::Read(ZSettingsObject& configuration) {
  ZModuleOptions o;
  const auto flag = [&configuration](bool& option, const char* name) {
    option = configuration.ReadInt(name, option ? 1 : 0) != 0;
  };
  const auto number = [&configuration](int32_t& option, const char* name) {
    option = configuration.ReadInt(name, option);
  };
  flag(o.OscAutomateStepSequencer, "OscAutomateStepSequencer");
  flag(o.OscAutomateCustomShape, "OscAutomateCustomShape");
  flag(o.OscAutomateTransform, "OscAutomateTransform");
  flag(o.OscAutomateShapeHarmonics, "OscAutomateShapeHarmonics");
  flag(o.OscAutomateHarmonics, "OscAutomateHarmonics");
  flag(o.ModulatorAutomateShape, "ModulatorAutomateShape");
  number(o.ModularExMods, "ModularExMods");
  number(o.ModularExMPs, "ModularExMPs");
  flag(o.FreeformEqAutomateShape, "FreeformEqAutomateShape");
  flag(o.DynamicsAutomateCustomShape, "DynamicsAutomateCustomShape");
  flag(o.DynamicsAutomateEq, "DynamicsAutomateEq");
  flag(o.SurgeHallAutomateTaps, "SurgeHallAutomateTaps");
  flag(o.SurgeHallAutomateMPRanges, "SurgeHallAutomateMPRanges");
  flag(o.SurgePressAutomateMPRanges, "SurgePressAutomateMPRanges");
  flag(o.SurgePressAutomateFollowerEq, "SurgePressAutomateFollowerEq");
  flag(o.SurgePressAutomateFollowerTransform, "SurgePressAutomateFollowerTransform");
  number(o.SurgePressModulators, "SurgePressModulators");
  number(o.SurgeHallModulators, "SurgeHallModulators");
  flag(o.PrismgateAutomateShapes, "PrismgateAutomateShapes");
  flag(o.TransientAutomateShapes, "TransientAutomateShapes");
  flag(o.TransformerAutomateShapes, "TransformerAutomateShapes");
  return o;
}
