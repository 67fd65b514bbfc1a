#pragma once

// ZFileDialog: the framework's own window for choosing a file to load or a name to save under.
// A path field with "Locate", the file selector, in save mode the file-name field, a filter
// button when several file types are offered, a panel for the caller's controls, Ok and Cancel.
// Callers make one on the stack, run it modally and, on result 1, join GetFolder() with
// GetFileName(). Its identifier "File_" + name keeps each use's saved state apart: the folder,
// the file name and the filter come back the next time.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "gui/ZControl.h"
#include "io/ZFileTypeList.h"

class ZButton;
class ZEdit;
class ZFileSelector;
class ZMenu;
class ZPanel;

class ZFileDialog : public ZControl {
 public:
  static constexpr int32_t kMinClientWidth = 600;
  static constexpr int32_t kLocateIcon = 121;
  // Selector flag: no path field and no Locate button.
  static constexpr uint32_t kNoPathField = 0x40;
  static constexpr int32_t kOkResult = 1;
  static constexpr int32_t kCancelResult = 2;

  // A top-level window owned by the owner's window (none when the owner is a root that creates
  // windows), shown in the taskbar, then built; a failure leaves nothing behind and passes on.
  // The root folder limits the selector to a sub-tree (empty: the whole file system); the
  // filters are the caller's (not owned, null for none).
  ZFileDialog(ZControl& owner, const ZString& name, uint32_t saveFlag, const ZString& title,
              const ZFileTypeList* filters, const ZString& rootFolder, uint32_t selectorFlags);
  ~ZFileDialog() override;

  // Open mode: the list's current entry when it is a file, else empty. Save mode: the name
  // field's text, with "." and the current filter's one extension appended unless the text
  // already ends with them (case ignored).
  ZString GetFileName() const;
  // The selected folder's full path, the root's when none is selected.
  ZString GetFolder() const;
  // Opens a folder given relative to the root; a path that does not exist changes nothing.
  // explicitly: the saved state will not override it.
  void SetPath(const ZString& relativePath, bool explicitly);
  // Preselects the entries of the name and fills the name field.
  void SetFileName(const ZString& name, bool explicitly);
  // Ends the window with the result; in save mode over an existing file only after "Yes".
  void Accept(int32_t result);
  void ApplyFilter();
  // "name (ext;ext)", the name alone without extensions; empty without filters.
  ZString GetFilterLabel(int32_t index) const;
  static ZString RemoveExtension(const ZString& name);
  // The overwrite question's markup; the path is shown as text.
  static ZString OverwriteQuestion(const ZString& path, bool multipleSelection);

  // --- Handlers ---
  void OnPathEntered(ZControlEventPayload* payload);
  void OnLocate(ZClickEventPayload* payload);
  void OnDirectoryChanged(ZControlEventPayload* payload);
  void OnFileSelected(ZControlEventPayload* payload);
  void OnFileActivated(ZControlEventPayload* payload);
  void OnFilterButton(ZClickEventPayload* payload);
  void OnFilterChosen(int32_t command);
  void OnOk(ZClickEventPayload* payload);

  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

  static const char* const kHelpText;

  ZEdit* pathField = nullptr;
  ZButton* locateButton = nullptr;
  ZFileSelector* selector = nullptr;
  ZEdit* nameField = nullptr;    // save mode only
  ZButton* filterButton = nullptr;  // two or more filters only
  ZPanel* customPanel = nullptr;
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
  std::unique_ptr<ZMenu> filterMenu;
  const ZFileTypeList* filters = nullptr;  // not owned
  int32_t filterIndex = 0;
  // A copy of the current filter: the list the selector filters by.
  ZFileTypeList activeFilter;
  bool saveMode = false;
  // Fired when a file is activated in the list.
  ZControlEvent resultEvent;

 private:
  void Build(uint32_t saveFlag, const ZString& rootFolder, uint32_t selectorFlags);
  // The current filter's extension when it has exactly one, else empty.
  ZString SingleExtension() const;
  int32_t FilterCount() const noexcept { return filters != nullptr ? filters->Count() : 0; }
  // The name without the current filter's one extension (case ignored).
  ZString FieldText(const ZString& name) const;
  void FillNameField(const ZString& name);
  void UpdateNameField();
  void UpdatePathField();
  bool CurrentEntryIsFile() const;
};
