#pragma once

// ZPresetIdentity: the current preset of an object with a preset database, its name and its ID
// (the "~"-joined folder path and name, or "~" and a list index for a preset without a name). It
// goes with the object's state as "CurrentPresetID", so that the editor shows the preset's name
// again after the host state came back.

#include "core/ZString.h"

struct ZStoreContext;

class ZPresetIdentity {
 public:
  // Storing writes "CurrentPresetID" when the ID is not empty, nothing else. Loading takes the ID
  // (empty when missing) and the name from "CurrentPresetName" when present, else from the text
  // after the ID's last "~" (the whole ID when it has none).
  void Store(const ZStoreContext& context);

  void Set(const ZString& id, const ZString& name) {
    ID = id;
    Name = name;
  }
  void Clear() { Set(ZString(), ZString()); }

  ZString Name;
  ZString ID;
};
