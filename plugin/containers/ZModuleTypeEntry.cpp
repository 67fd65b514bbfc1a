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
  // A container hands a fixed-input module as many input buses as its type declares: a module
  // that reads more would read pointers no routing set.
  const int32_t buses = plugin->GetInputBusCount();
  if (InputCount > 0 && buses > InputCount) {
    throw ZException::FromFormatter(
        ZString(),
        ZStringFormatter(ZString::FromCString(
                             InputCount == 1
                                 ? "Module type {0} declares {1} input bus, but its module has {2}."
                                 : "Module type {0} declares {1} input buses, but its module has "
                                   "{2}."))
            .AppendString(TypeName)
            .AppendInt(InputCount)
            .AppendInt(buses),
        0);
  }
  return plugin;
}
