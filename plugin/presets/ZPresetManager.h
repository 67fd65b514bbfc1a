#pragma once

// ZPresetManager: the preset database of one object (an envelope, the ADSR, a signal generator,
// a group of module parameters...). The database is a document of "Directory" folders and
// "preset" elements kept in memory and mirrored in one file per base name in the user data
// folder, shared by every instance of the product: base name + ".presets" (ZBX), with the older
// base name + "presets.xml" and the all-users copy in the global data folder read while the
// user has none.
//
// Stored presets are compressed: each holds its name, its information, its marks and the
// deflated ZBX form of the whole element as its value; only the preset being loaded is expanded.
// The manager never reads a preset's settings: it hands preset elements to its target.
//
// Sharing the file: a read that sees an unchanged size and write time keeps the memory copy.
// Every edit takes the advisory lock beside the file, reads the file again, applies the edit and
// writes the whole document aside and renames it over the file, so that instances editing one
// database at once keep each other's edits. A file that exists but cannot be read is never
// written over: saves are refused until a read succeeds.
//
// GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "plugin/presets/ZPresetIdentity.h"

class ZControl;
class ZPresetManager;
class ZPresetTarget;
class ZToolButton;
struct ZToolButtonPayload;

// The payload of the manager's events: the editor control (the sender of the preset-loaded
// event) and the manager.
struct ZPresetManagerEvent {
  ZEventQueue* queue = nullptr;
  ZControl* editor = nullptr;
  ZPresetManager* manager = nullptr;
};

class ZPresetManager : public ZEventLinks {
 public:
  // The most bytes one compressed preset may expand to.
  static constexpr int64_t kMaxExpandedPreset = int64_t{16} << 20;
  // MergeFolder's modes.
  enum class MergeMode { kReplace, kAdd };

  ZPresetManager();
  ~ZPresetManager() override;

  // --- Configuration ---
  // Stores the target and the editor control. A change of base name or explicit path (compared
  // without case) empties the memory copy; the next operation reads the new file.
  void SetFolder(ZPresetTarget* target, const ZString& baseName, ZControl* editorControl,
                 const ZString& explicitPath);
  // Loading, saving and navigation do nothing (and report false) until a base name or an
  // explicit path is set.
  bool IsConfigured() const noexcept { return baseName_.Length() > 0 || explicitPath_.Length() > 0; }
  const ZString& GetBaseName() const noexcept { return baseName_; }
  ZPresetTarget* GetTarget() const noexcept { return target_; }
  ZControl* GetEditorControl() const noexcept { return editorControl_; }

  // --- The file ---
  // The explicit path's file name, else base name + ".presets".
  ZString GetPresetFileName() const;
  // The explicit path, else the file name in the user data folder (or, with allUsers, the
  // global one).
  ZString GetPresetFilePath(bool allUsers) const;
  ZString GetLegacyFileName() const;
  // The legacy file in the user data folder; empty with an explicit path.
  ZString GetLegacyFilePath() const;
  // The path the last load used.
  const ZString& GetFilePath() const noexcept { return filePath_; }

  // Brings the memory copy up to date with the file: reads it unless its size and write time
  // are those of the last load or save; a missing file falls back to the legacy file, then to
  // the all-users copy. A read that compacted presets writes the file back.
  void LoadPresets();
  // Reads the file again without the cache test and without fallbacks (to drop a failed edit).
  void ReloadPresets();
  // Compacts and writes the whole database. False when not configured; throws ZException when
  // the write fails or the last read of an existing file failed.
  bool SavePresets();
  // Applies an edit under the file's lock to a fresh read of the file, then saves. The edit
  // receives the database root and must not start another edit; its exceptions pass through,
  // nothing is saved then and the memory copy is read again.
  bool EditPresets(const std::function<void(ZXMLItem& database)>& edit);
  // The message of the failed read that blocks saving, empty while saving is allowed.
  const ZString& GetLoadError() const noexcept { return loadError_; }
  // The file's size and write time into the stamp; false when not configured or on failure.
  bool UpdateFileStamp();

  // Flattens "ONLINE EXCHANGE", drops empty nameless presets and compresses the others; the
  // count of changes, 0 when a nameless preset with content stopped it.
  static int32_t CompactPresets(ZXMLItem& database);

  // The database root (its name is base name + "presets").
  ZXMLItem& GetDatabase() noexcept { return database_; }
  // Changes whenever the root's elements were replaced (a read, an emptied memory copy), so that
  // whoever points at elements knows to find them again.
  uint32_t GetGeneration() const noexcept { return generation_; }

  // --- One preset ---
  // Expands a compressed preset and hands it, marked as a preset document, to the target;
  // fires PresetLoaded when the target applied it. A target's ZException counts as false; a
  // buffer that cannot be expanded throws.
  bool LoadPreset(ZXMLItem& preset, ZControl* parent);
  // The output becomes a full copy of the preset: the expanded content of a compressed one,
  // with its shared attributes.
  static void ExpandPreset(const ZXMLItem& preset, ZXMLItem& output);
  // Changes the labels (name, information, marks) of a preset: the element's own attributes and,
  // for a compressed preset, those of the copy inside its value, which a load or an export
  // brings back.
  static void RelabelPreset(ZXMLItem& preset, const std::function<void(ZXMLItem&)>& change);
  // "SharedAttribute0".. of the stored preset, else of its folder, onto the expanded copy, up to
  // the first number that neither has.
  static void CopySharedAttributes(const ZXMLItem& stored, ZXMLItem& expanded);

  // --- The flat list and IDs ---
  using PresetList = std::vector<ZXMLItem*>;
  // Appends the presets under element: its own in document order, then its folders' in folder
  // name order. With top, the folders "Randomizer" and "Randomizer Multi" are left out.
  static void CollectPresets(const ZXMLItem& element, PresetList& list, bool top);
  // The folder names from the top down and the preset's name, joined with "~".
  static ZString GetPresetPath(const ZXMLItem& preset);
  // The path for a named preset; else "~" and its index in the list.
  static ZString GetPresetID(const ZXMLItem& preset, const PresetList& list);
  // The index in the list of the preset an ID names, or -1.
  static int32_t FindPresetIndex(const ZXMLItem& database, const PresetList& list, const ZString& id);
  // Previous (-1) or Next (+1) with wrap-around; the loaded preset becomes current.
  bool LoadAdjacentPreset(ZControl* parent, int32_t step);
  // A random preset other than the current one where ten draws find one; it becomes current.
  bool LoadRandomPreset(ZControl* parent);
  // The index-th preset directly under the root, expanded; throws "Preset hasn't been found.".
  void GetTopLevelPreset(int32_t index, ZXMLItem& output);

  // --- Randomizing ---
  // New settings for the target mixed from random presets: a weighted folder of "Randomizer"
  // (or, one time in two or in its absence, "Randomizer Multi"), else the whole database, gives
  // the pool; one preset picked by "Probability" (or uniformly), more mixed into it unless the
  // folder's "Merge" is 0 ("Iterations" of them, else a count from the pool's size). The current
  // preset is cleared either way. 0 when the target refused the result, else the pool's size
  // (squared from "Randomizer Multi").
  int32_t RandomizeFromPresets();
  // "SharedAttribute0" .. "SharedAttribute99" of from onto to.
  static void ApplySharedAttributes(const ZXMLItem& from, ZXMLItem& to);

  // --- Storing the target's settings (ZPresetManagerStore.cpp) ---
  // The target stores into the element (StorePreset) while the database root carries the
  // preset-document mark; false without a target or when the user cancelled the naming.
  bool StoreTargetInto(ZXMLItem& preset, int32_t index, ZControl* parent, bool silent, const ZString& proposedName);
  // The target's current settings replace the preset's; its name, information and "Favourite"
  // stay, every other attribute goes. index is the caller's count of presets.
  void ReplacePreset(ZXMLItem& preset, int32_t index, ZControl* parent, bool keepName);
  // The current preset replaced by the target's settings and saved; throws "No preset is
  // selected." without a current preset.
  void SavePreset(ZControl* parent);
  // A new preset of the target's settings at the end of the root, named, saved and current;
  // throws "Cannot create a preset without any name." for an empty name.
  void CreatePreset(ZControl* parent, const ZString& name);
  // Two words drawn from the shared random state, as "Warm Drift".
  static ZString MakeRandomName();

  // --- Merging ---
  // Merges the source folder's presets and folders into the destination folder; the count of
  // presets added or replaced. With an exchange index of 0 or more, every merged preset is
  // stamped with it. The caller saves.
  static int32_t MergeFolder(ZXMLItem& destination, const ZXMLItem& source, int32_t exchangeIndex,
                             MergeMode mode);
  static ZString GetPresetMergeKey(const ZXMLItem& preset);
  // Throws "Cannot merge presets without names." for a preset with settings but no name.
  static ZString GetPresetContentKey(const ZXMLItem& preset);
  // Sets "ExchangeIndex" to the text on every preset in the folder and below; their count.
  static int32_t SetExchangeIndex(ZXMLItem& folder, const ZString& indexText);

  // --- Current preset ---
  ZPresetIdentity& GetIdentity() noexcept { return *identity_; }
  // Points the manager at an identity its owner keeps (null: the manager's own).
  void SetIdentity(ZPresetIdentity* identity) noexcept {
    identity_ = identity != nullptr ? identity : &ownIdentity_;
  }

  // --- The Presets window ---
  // The window lives in the GUI layers above: whoever makes it hands it over with the function
  // that deletes it. Holding a new one deletes the one held before; a change of base name or
  // explicit path and the manager's destruction delete it too.
  using WindowHolder = std::unique_ptr<ZControl, void (*)(ZControl*)>;
  ZControl* GetPresetsWindow() const noexcept { return presetsWindow_.get(); }
  void HoldPresetsWindow(WindowHolder window) noexcept { presetsWindow_ = std::move(window); }
  void DeletePresetsWindow() noexcept { presetsWindow_.reset(); }

  // --- The preset bar (built by the GUI layers; the owner control owns its buttons) ---
  // The bar's "Presets" button and every other bar button; both are forgotten when the Presets
  // button goes (the bar's buttons go together).
  ZToolButton* PresetsButton = nullptr;
  std::vector<ZToolButton*> BarButtons;
  void OnPresetButtonDestroyed(ZToolButtonPayload* /*payload*/ = nullptr) {
    PresetsButton = nullptr;
    BarButtons.clear();
  }
  // Process-wide: the bars get "Save" and "Create" (off unless set).
  static inline bool PresetDesignMode = false;

  // Fired after a preset was loaded into the target.
  ZEvent<ZPresetManagerEvent> PresetLoaded;
  // Fired by the owner's randomizer after it generated settings.
  ZEvent<ZPresetManagerEvent> Randomized;
  // Fired after a random preset was loaded.
  ZEvent<ZPresetManagerEvent> RandomPresetLoaded;
  // Fired when the current preset changed without a preset being loaded (a randomized mix).
  ZEvent<ZPresetManagerEvent> PresetChanged;

  // Appended to "Probability" when the randomizer reads weights.
  ZString WeightSuffix;

  // Set by the preset bar: the Presets button shows the current preset's name.
  bool ShowName = true;
  // The Presets button's caption while no preset is current.
  ZString DefaultCaption{"Presets"};

 private:
  struct FileStamp {
    int64_t size = 0;
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };

  // The file's stamp; throws ZException when it cannot be read.
  FileStamp ReadFileStamp() const;
  // Reads the file into the database: the new content replaces the old only when the whole file
  // was read. Records or clears the read failure.
  void ReadFile();
  // The file, else the legacy file, else the all-users copy (only while the file is missing);
  // true when the file was read and compaction changed it.
  bool ReadWithFallbacks();
  void MarkDatabase();
  // Makes the indexed preset current after a Previous, Next or random load.
  void MakeCurrent(const PresetList& list, int32_t index, ZControl* parent);
  // The flat list after LoadPresets; empty when not configured.
  PresetList LoadList();

  ZString baseName_;
  ZString explicitPath_;
  ZPresetTarget* target_ = nullptr;
  ZControl* editorControl_ = nullptr;
  ZPresetIdentity ownIdentity_;
  ZPresetIdentity* identity_ = &ownIdentity_;
  ZXMLItem database_;
  ZString filePath_;
  // 1 January 1980, size 0 until the first load.
  FileStamp stamp_{0, 315532800, 0};
  ZString loadError_;
  uint32_t generation_ = 0;
  // Last, so that it goes first: the window refers to the database and the events.
  WindowHolder presetsWindow_{nullptr, nullptr};
};
