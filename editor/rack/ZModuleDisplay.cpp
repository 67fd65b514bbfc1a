#include "editor/rack/ZModuleDisplay.h"

std::vector<std::unique_ptr<ZModuleDisplay>> ZModuleDisplay::Create(ZAudioPlugin& /*plugin*/,
                                                                    ZControl& /*slot*/) {
  return {};
}
