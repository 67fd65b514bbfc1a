#pragma once
// ZModuleTypeEntry: one registered module type of a module-host container: the names under which
// a rack finds it, its bus counts, whether new modules take MIDI, and the factory that makes
// its module plug-ins. Entries are made once while the container is constructed and never
// change afterwards, so a record may keep a pointer to its entry for the container's life.

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "plugin/base/ZPluginCreationContext.h"

class ZAudioPlugin;

// Makes a new, fully constructed module plug-in in the given creation context; the caller owns
// it.
using ZModuleFactory = std::unique_ptr<ZAudioPlugin> (*)(const ZPluginCreationContext& context);

struct ZModuleTypeEntry {
  // An empty type name becomes the short name, then an empty default instance name the type
  // name. A null factory registers a type whose module class this build does not contain.
  ZModuleTypeEntry(const ZString& shortName, const ZString& typeName,
                   const ZString& defaultInstanceName, const ZString& group,
                   ZModuleFactory factory, int32_t inputCount, int32_t outputCount,
                   bool defaultMIDIInput);

  // A new module plug-in of this type. Throws ZException "Module type {0} is not available in
  // this build." (code 1) with the type name when the type has no factory here or the factory
  // made nothing; ZException "Module type {0} declares {1} input buses, but its module has
  // {2}." when a fixed-input type's module was made with more input buses than it declares.
  std::unique_ptr<ZAudioPlugin> CreatePlugin(const ZPluginCreationContext& context) const;

  ZString ShortName;
  // Stored with each module as "Name"; lookups compare it first.
  ZString TypeName;
  // The base of new module ids ("Equalizer" gives "Equalizer 1", "Equalizer 2" ...).
  ZString DefaultInstanceName;
  ZString Group;
  // Buses: 1 main input, 2 with a side-chain input, 0 none; negative = chosen per module (the
  // output count's magnitude is then the initial count).
  int32_t InputCount;
  int32_t OutputCount;
  bool DefaultMIDIInput;
  ZModuleFactory Factory;
};
