#include "plugin/containers/ZModuleTypeEntry.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

ZModuleTypeEntry::ZModuleTypeEntry(const ZString& shortName, const ZString& typeName,
                                   const ZString& defaultInstanceName, const ZString& group,
                                   ZModuleFactory factory, int32_t inputCount,
                                   int32_t outputCount, bool defaultMIDIInput)
    : ShortName(shortName),
      TypeName(typeName.IsEmpty() ? shortName : typeName),
      DefaultInstanceName(defaultInstanceName.IsEmpty() ? TypeName : defaultInstanceName),
      Group(group),
      InputCount(inputCount),
      OutputCount(outputCount),
      DefaultMIDIInput(defaultMIDIInput),
      Factory(factory) {}

std::unique_ptr<ZAudioPlugin> ZModuleTypeEntry::CreatePlugin(
    const ZPluginCreationContext& context) const {
  std::unique_ptr<ZAudioPlugin> plugin = Factory != nullptr ? Factory(context) : nullptr;
  if (plugin == nullptr)
    throw ZException::FromFormatter(
        ZString(),
        ZStringFormatter("Module type {0} is not available in this build.").AppendString(TypeName),
        ZException::kServiceNotOffered);
  return plugin;
}
