#include "hosts/ZHostEntry.h"

#include "core/ZException.h"
#include "core/ZModule.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemUtilities.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

void ZShowPluginCreationError(const ZString& name, const ZException& error) {
  ShowWarningBox(ZStringFormatter(ZString("Could not create plugin {0}.\n\nError: {1}"))
                     .AppendString(name)
                     .AppendString(error.GetMessage())
                     .GetOutput());
}

bool ZDispatchCreateInstance(const char* name, const char* secondText, const char* contextText,
                             const ZAdapterBuilder& buildAdapter) {
  try {
    // The module exists before the plug-in is made. A library that cannot start fails the
    // entry like a failed creation: an exception must never unwind into the host.
    const ZString pluginName = ZString::FromCString(name);
    ZModuleAddRef(pluginName);
    const ZPluginCreationContext context{ZModuleRegistry::Find(pluginName), pluginName,
                                         ZString::FromCString(secondText)};
    buildAdapter(CreatePlugin(context));
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException(ZString::FromCString(contextText));
    return false;
  }
}
