#pragma once
// ZPluginPresetFiles: the plug-in's own ".preset" files. Every preset scope of the configuration
// object has a folder of its own below the user's documents folder ("company" without blanks,
// then "name", then "@" and the scope id for a scope other than the main one); a file holds the
// scope's multiparameter values as attributes "1", "2", ... (one-based numbers) and the settings
// of the scope's modules as child elements; a main preset also names, in "Presets", the current
// sub-folder and preset of each other scope. Files are written aside and renamed over the old
// one, so that a failed save leaves the previous file whole.
//
// Sub-folders and names that come from files and host states are joined into paths: only plain
// relative parts are taken (see IsPresetName and IsPresetSubFolder); anything else falls back to
// the scope's folder itself and "INIT", with a load message.
//
// Threads: [GUI thread] every file operation and the randomising; StoreModules runs inside the
// plug-in's store on the thread that stores or loads the host state, under the plug-in's locks.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ZString.h"
#include "plugin/audioplugin/ZSettingsObject.h"
#include "values/ZValue.h"

class ZAudioPlugin;
class ZMultiParameter;
class ZXMLItem;

class ZPluginPresetFiles {
 public:
  static constexpr char kExtension[] = "preset";
  static constexpr char kInitName[] = "INIT";

  ZPluginPresetFiles(ZAudioPlugin& plugin, ZSettingsObject& settings);
  ZPluginPresetFiles(const ZPluginPresetFiles&) = delete;
  ZPluginPresetFiles& operator=(const ZPluginPresetFiles&) = delete;

  ZAudioPlugin& GetPlugin() const noexcept { return plugin_; }
  ZSettingsObject& GetSettings() const noexcept { return settings_; }

  // --- Folders ---
  // The scope's folder (suffix = scope id; empty for the main folder), created when missing
  // ("Could not create path "{0}"."). shared: the read-only folder of the installation, the
  // first of $XDG_DATA_DIRS holding company/name, never created; empty when there is none. The
  // first time the user's folder is missing, the shared folder's contents are copied into it;
  // a failed copy is reported (ShowError) and the user's folder made all the same. The main
  // folder's first use comes before any scope's, and writes every scope's FactoryPresets.
  ZString GetDataPath(const ZString& suffix, bool shared) const;
  // The folder GetDataPath starts from; the user's documents folder unless set.
  ZString DocumentsFolder;
  // Shows a problem that does not end the operation (the copy of the shared folder); without
  // one it goes to the plug-in's load report.
  std::function<void(const ZString& message)> ShowError;
  // The product's own presets (not owned; null: none): a "presets" item per scope with its id
  // in "id", holding a "preset" root per file with the file's name in "name". The first time a
  // scope's user folder is made they are written into it, each unless the shared folder's copy
  // brought a file of that name: from then on they are the user's files like any other.
  const ZXMLItem* FactoryPresets = nullptr;

  // --- The current preset of a scope, in the current A/B slot ---
  // [any thread but the audio thread] Copies, and a change published as whole new strings,
  // under the settings' preset lock. "Unknown preset ID.", "Internal preset system failure.".
  ZString GetCurrentPresetName(const ZString& id) const;
  ZString GetCurrentSubFolder(const ZString& id) const;
  void SetCurrentPreset(const ZString& id, const ZString& subFolder, const ZString& name);
  // The scope's folder / sub-folder / name + ".preset". Throws "Invalid file name "{0}"." for a
  // sub-folder or name that is not a plain relative part.
  ZString GetPresetFilePath(const ZString& subFolder, const ZString& name, const ZString& id) const;

  // --- Presets ---
  // One undo step, then the scope's modules and multiparameters from the element (which stays
  // as it was), under the processing lock with "resetonpreset"; then every value to the host.
  // A load that fails part-way puts the scope's modules and values back and passes the error on.
  void ApplyPreset(const ZXMLItem& element, const ZString& id);
  // The scope's multiparameters (%.10g, stepped) and modules into the element; for the main id
  // also "Presets" with every other scope's current sub-folder and name.
  void StorePreset(ZXMLItem& element, const ZString& id);
  // Reads and applies the scope's current preset file; the file's errors pass on and nothing
  // is applied.
  void LoadPresetFile(const ZString& id);
  // A loaded document: marks its root as a preset document, ApplyPreset, then for the main id
  // the other scopes' current sub-folders and names from "Presets" (unusable ones fall back to
  // "INIT").
  void LoadPresetDocument(ZXMLItem& root, const ZString& id);
  // Writes the scope's settings as subFolder/name.preset, replacing a file of that name, and
  // makes it the current preset; a failure leaves the current preset as it was.
  void SavePresetFile(const ZString& subFolder, const ZString& name, const ZString& id);
  // Loads the next (+1) or previous (-1) file of the scope's folder tree: files in the folder
  // first, then those in sub-folders, each group in natural order, wrapping at both ends; a
  // current preset not in the list steps to the first. For the main id no path holding "@"
  // takes part. Nothing happens when the folder holds no preset.
  void StepPreset(int32_t step, const ZString& id);
  // The scope's sorted preset paths relative to its folder, as StepPreset walks them.
  std::vector<ZString> ListPresetPaths(const ZString& id) const;

  // One undo step, then a random value (variation: at most 0.1 away) for each multiparameter
  // of the scope (the public ones for the main id); "Unknown preset ID." after the undo step.
  void RandomizeScope(const ZString& id, bool variation);

  // Stores or loads every module of the set into the children of the context's element named
  // by the entries; in a preset document the entries kept out of presets are skipped. A load
  // reads a missing child as an empty one and leaves the document as it was.
  void StoreModules(const ZStoreContext& context, const std::vector<ZStoreModuleEntry>& modules);

  // A sub-folder or name from a file or a host state as the scope may use it: unusable texts
  // become the folder itself ("") and "INIT", with a load message. Returns whether both were
  // usable.
  bool AdoptPresetLocation(ZString& subFolder, ZString& name);
  // One path part: not empty, not "." or "..", no '/', '\' or zero unit.
  static bool IsPresetName(const ZString& name);
  // Empty, or plain parts joined with '/'.
  static bool IsPresetSubFolder(const ZString& subFolder);


 protected:
  ~ZPluginPresetFiles() = default;

 private:
  // The first use of the scope's user folder: the shared folder's contents copied into it, then
  // the scope's factory presets; each step's problem reported.
  void FirstUse(const ZString& id, const ZString& folder) const;
  // The scope's factory presets into its folder; throws the first file's ZException.
  void WriteFactoryPresets(const ZString& id, const ZString& folder) const;
  // Runs the step; its ZException goes to ShowError, else the load report, and ends only it.
  void Reported(const std::function<void()>& step) const;

  int32_t PublicCount() const;
  // The multiparameters of category index (the public ones for 0).
  std::vector<ZMultiParameter*> ScopeMultiParameters(int32_t index) const;
  const std::vector<ZStoreModuleEntry>& ScopeModules(int32_t index) const;

  ZAudioPlugin& plugin_;
  ZSettingsObject& settings_;
};
