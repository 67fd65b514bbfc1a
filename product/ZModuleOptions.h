#pragma once
// ZModuleOptions: the module options of the plug-in's global options record, taken from the
// product configuration's root attributes. The modules and the nested modular containers read
// them from the product at the root of their tree.

#include <cstdint>

class ZSettingsObject;

struct ZModuleOptions {
  bool OscAutomateStepSequencer = false;
  bool OscAutomateCustomShape = false;
  bool OscAutomateTransform = false;
  bool OscAutomateShapeHarmonics = false;
  bool OscAutomateHarmonics = false;
  bool ModulatorAutomateShape = false;
  // The modulator and multiparameter counts of a nested "ModularEx" container.
  int32_t ModularExMods = 1;
  int32_t ModularExMPs = 0;
  bool FreeformEqAutomateShape = false;
  bool DynamicsAutomateCustomShape = false;
  bool DynamicsAutomateEq = false;
  bool SurgeHallAutomateTaps = false;
  bool SurgeHallAutomateMPRanges = false;
  bool SurgePressAutomateMPRanges = false;
  bool SurgePressAutomateFollowerEq = false;
  bool SurgePressAutomateFollowerTransform = false;
  int32_t SurgePressModulators = 0;
  int32_t SurgeHallModulators = 0;
  bool PrismgateAutomateShapes = false;
  bool TransientAutomateShapes = false;
  bool TransformerAutomateShapes = false;

  // Every option from the attribute of its name (case ignored, through the integer
  // conversion); an absent attribute gives the option's default.
  static ZModuleOptions Read(ZSettingsObject& configuration);
};
