#include "hosts/vst3/ZPluginContextMenuTarget.h"

#include "core/ZException.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

using namespace platform::vst3;

tresult ZPluginContextMenuTarget::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IContextMenuTarget>(this, interfaceId, obj);
}

tresult ZPluginContextMenuTarget::executeMenuItem(int32 tag) {
  try {
    plugin_.HandleParameterMenuChoice(parameterIndex_, tag);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZPluginContextMenuTarget::executeMenuItem"));
  }
  return kResultOk;
}
