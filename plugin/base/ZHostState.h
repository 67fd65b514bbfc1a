#pragma once

// The plug-in's state as the host keeps it: one settings document in its binary form, whose root
// element is named after the plug-in. The document's contents are the plug-in's own store
// operation; this class frames it, converts it to and from bytes and reports failures.

#include <cstdint>
#include <functional>

#include "core/ZStream.h"
#include "core/ZString.h"
#include "values/ZValue.h"

class ZHostState {
 public:
  // Stores (context storing) or loads (context loading) the whole state; may throw.
  using StoreFunction = std::function<void(ZStoreContext& context)>;

  // The plug-in's host name without characters of code 32 or less and without anything but
  // ASCII letters and digits, followed by "settings".
  static ZString MakeRootName(const ZString& pluginName);

  // Writes the state as zlib-wrapped ZBX (or XML text while "DisableZBX" is on). A failure is
  // shown as "Error saving plugin settings for {0}.\n\n{1}"; the stream keeps what was written.
  // The store's context offers a ZBXStreamedSave (streamedSave), through which the root's last
  // element may be written while it grows: the same bytes.
  static void Save(ZStream& stream, const ZString& pluginName, const StoreFunction& store);

  // Reads every saved document form from the bytes, in place, and loads the state from it.
  // Bytes that hold no document, a document whose root is not this plug-in's state root name, or
  // a state the store rejects, are shown as "Error loading plugin settings for {0}.\n\n{1}",
  // return false and leave the plug-in's state as it was: the state is stored aside first and
  // loaded back after a failure, unless the store puts it back itself (storeRestores).
  static bool Load(const void* data, int64_t size, const ZString& pluginName,
                   const StoreFunction& store, bool storeRestores = false);
};
