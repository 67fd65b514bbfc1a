#include "plugin/audioplugin/ZPluginModulationParts.h"

ZPluginModulationFactory& ZPluginModulationFactory::Installed() noexcept {
  static ZPluginModulationFactory factory;
  return factory;
}
