#include "editor/rack/ZModuleDisplay.h"

#include "editor/rack/ZEqualizerDisplay.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/equalizer/ZDynamicEq.h"

std::vector<std::unique_ptr<ZModuleDisplay>> ZModuleDisplay::Create(ZAudioPlugin& plugin,
                                                                    ZControl& slot) {
  std::vector<std::unique_ptr<ZModuleDisplay>> displays;
  if (auto* equalizer = dynamic_cast<ZDynamicEq*>(&plugin)) {
    displays.push_back(std::make_unique<ZEqualizerDisplay>(slot, equalizer->Equalizer));
  } else if (auto* cabinet = dynamic_cast<ZCabinet*>(&plugin)) {
    displays.push_back(std::make_unique<ZEqualizerDisplay>(slot, cabinet->Equalizer));
  }
  return displays;
}
