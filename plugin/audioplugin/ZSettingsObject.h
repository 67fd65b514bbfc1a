#pragma once
// ZSettingsObject: the product's configuration object. It holds the product configuration
// document, the A/B comparison rows of the public multiparameters, the oversampling exponent,
// the modules whose settings go into the host state and the preset categories (preset scopes)
// with the preset folder and name of each comparison slot. A plug-in that has one owns it; the
// preset files and their windows read the registry through it.
//
// Threads: built and changed on the thread that creates, initialises and stores the plug-in;
// the current preset of each slot (ABIndex and the folder and name lists) is written under
// PresetLocationLock, because a state load on the host's thread names new presets while the
// editor paints the names on the GUI thread. The audio thread never takes that lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "values/ZInt8Value.h"
#include "values/ZNumericValue.h"

class ZAudioPlugin;

// A module whose settings the product stores under Id.
struct ZStoreModuleEntry {
  ZString Id;
  // Not owned: the module plug-in in the rack (rebuilt after every rack load).
  ZAudioPlugin* Plugin = nullptr;
  // The settings also go into presets.
  bool Presets = true;
};

class ZSettingsObject {
 public:
  // The oversampling exponent n gives the factor 2^n; at most this (1024, the core's largest
  // factor) in any configuration.
  static constexpr int32_t kMaxOversamplingExponent = 10;

  // With the unnamed preset category.
  ZSettingsObject();

  // Appends a preset category: its name, empty preset folders and the preset names "INIT".
  void AddPresetCategory(const ZString& name);
  // The first category whose name equals id, ASCII case and accents ignored; 0 for the empty id.
  // Throws "Unknown preset ID." for a name no category has.
  int32_t FindById(const ZString& id) const;
  // The current slot's preset folder and name of category index; "Internal preset system
  // failure." beyond the slot's lists. The caller holds PresetLocationLock where another
  // thread may write.
  ZString& CurrentPresetFolder(int32_t index);
  ZString& CurrentPresetName(int32_t index);
  std::vector<ZString>& PresetFolders(uint8_t slot) { return slot == 0 ? PresetFoldersA : PresetFoldersB; }
  std::vector<ZString>& PresetNames(uint8_t slot) { return slot == 0 ? PresetNamesA : PresetNamesB; }
  // ASelected and BSelected follow ABIndex.
  void SyncABSwitches();
  // An attribute of the configuration's root (name without regard to case) through the integer
  // conversion; absent when the root has none.
  int32_t ReadInt(const char* name, int32_t absent) const;
  // A text attribute of the root, or absent.
  ZString ReadText(const char* name, const ZString& absent) const;

  // The exponent's text is the factor in decimal ("1", "2", "4", "8"); a text reads back as
  // the floor of log2 of its number (0 below 2), within 0 ... MaxOversampling.
  ZString GetOversamplingText() const;
  void SetOversamplingText(const ZString& text);
  // The number of choices after the first (off); the choice is clamped into the new range.
  void SetMaxOversampling(int32_t max);

  ZXMLItem Document;
  // 0 = slot A, 1 = slot B.
  uint8_t ABIndex = 0;
  bool ABInitialised = false;
  // Row A and row B: one value per public multiparameter.
  std::vector<double> ABValues[2];
  // 1 while the slot is current; the editor's "a" and "b" buttons show them.
  std::atomic<int8_t> ASelected{1};
  std::atomic<int8_t> BSelected{0};
  // The oversampling choice: 0 = off, i = factor 2^i.
  std::atomic<int32_t> Oversampling{0};
  int32_t MaxOversampling = 3;
  ZInt8Value ASelectedValue{ZValueRef<int8_t>::Bind(ASelected), 0, 1};
  ZInt8Value BSelectedValue{ZValueRef<int8_t>::Bind(BSelected), 0, 1};
  // The value of the editor's "oversampling" button, 0 ... MaxOversampling.
  ZIntValue OversamplingChoice{ZValueRef<int32_t>::Bind(Oversampling), 0, 3};
  std::vector<ZStoreModuleEntry> StoreModules;
  // Per preset category; the first, unnamed one always exists.
  std::vector<ZString> CategoryNames;
  // Per named category (the unnamed one has none): the multiparameters (0-based) and the
  // modules that belong to it.
  std::vector<std::vector<int32_t>> CategoryMultiParameters;
  std::vector<std::vector<ZStoreModuleEntry>> CategoryModules;
  // Held while ABIndex or the lists below are written, and by a reader on another thread.
  mutable std::mutex PresetLocationLock;
  std::vector<ZString> PresetFoldersA;
  std::vector<ZString> PresetFoldersB;
  std::vector<ZString> PresetNamesA;
  std::vector<ZString> PresetNamesB;
};
