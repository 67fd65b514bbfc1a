#pragma once
// ZFileSelector: the framework's file browser. A directory tree confined to the sub-tree of a
// root path sits beside the list of the selected folder's files, in a two-column splitter (or
// the list alone in the single-list form); options add captions, the tree's and the list's
// buttons, icons and Previous, Random and Next buttons that step through the files. The owner
// hears of a new folder, a clicked file and an activated file through three events, and of
// every change through the change event. Selecting by a call posts nothing; the user's actions
// post to the global queue.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "widgets/controls/ZPanel.h"

class ZDirectoryTree;
class ZFileListBox;
class ZFileTypeList;
class ZSplitter;

class ZFileSelector : public ZPanel {
 public:
  // Construction options.
  static constexpr uint16_t kCaptions = 0x01;
  static constexpr uint16_t kTreeButtons = 0x02;
  static constexpr uint16_t kFileButtons = 0x04;
  static constexpr uint16_t kFolderIcons = 0x08;
  static constexpr uint16_t kFileIcons = 0x10;
  static constexpr uint16_t kSingleExtensionRule = 0x20;
  static constexpr uint16_t kSingleList = 0x40;
  static constexpr uint16_t kNavigationButtons = 0x80;
  // The GUI description type's and the audio loader's options.
  static constexpr uint16_t kDescribedOptions = 62;
  static constexpr int32_t kMinVisibleRows = 4;

  // The root folder is made when missing (a failure is ignored); the list shows the root.
  ZFileSelector(ZControl* parent, const ZString& id, const ZString& rootPath,
                const ZFileTypeList* filter, uint16_t options);
  ~ZFileSelector() override;

  // Refills the list for the tree's selected folder (the root when none) and selects the entry
  // of the name; an empty name keeps the selection index. A missing folder disables the list.
  // The tree's selection event refills only when the selected folder is another one.
  void Refresh(const ZString& name);
  // A new browsing root unless the path is the root's already.
  void SetRootPath(const ZString& path, bool showPath);
  // Shows the folder below the root (the deepest existing one on the way) and selects the file.
  void SelectPath(const ZString& relativeDirectory, const ZString& name);
  // Shows a folder, or a file's folder and the file, given by its full path.
  void SelectFile(const ZString& path);
  void SelectRelativeFile(const ZString& relativePath);
  // The selected file stays selected when the filter still shows it.
  void SetFilter(const ZFileTypeList* filter);
  void SetMinVisibleRows(int32_t rows);
  // The full paths of the marked entries, else of the selected file.
  void GetSelectedFiles(ZStringArray& out) const;

  // --- Control operations ---
  int32_t GetResizableAxes() override { return 3; }
  void ApplyStyle() override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  // Only the first path counts; false when refused (nothing dropped, the selector disabled).
  bool AcceptFiles(const std::vector<ZString>& files) override;
  // The folder first, then the file in the refilled list.
  void LoadControlState(ZXMLItem& node) override;

  // --- Listeners ---
  void OnDirectorySelected(ZControlEventPayload* payload);
  void PassDirectory(ZControlEventPayload* payload);
  void PassFileClick(ZClickEventPayload* payload);
  void PostChange(ZControlEventPayload* payload = nullptr);
  void OnFileDoubleClicked(ZClickEventPayload* payload);
  void OnStepClicked(ZClickEventPayload* payload);
  void OnRandomClicked(ZClickEventPayload* payload);

  static const char* const kHelpText;

  const ZFileTypeList* filter = nullptr;  // not owned
  uint16_t options = 0;
  uint8_t rootWasEmpty = 0;
  ZSplitter* splitter = nullptr;    // a child, or null in the single-list form
  ZDirectoryTree* tree = nullptr;   // a child control
  ZFileListBox* fileList = nullptr; // a child control
  ZControlEvent directoryEvent;
  ZClickEvent fileClickEvent;
  ZControlEvent fileActivateEvent;

 private:
  // The folder of the last refill, shown or missing.
  ZString shownFolder_;
  void PostActivation();
  void CreateNavigationButtons();
};
