#pragma once
// ZFileListBox: the list box of the files of one folder, through a file-type filter, with the
// folder's sub-folders after the files when asked, file-type icons, names shown without their
// extension when the filter holds a single extension, and Rename and Delete (buttons and the
// Delete key), each confirmed in a dialog. Selection, painting, input and the stored state (the
// selected entry by name) are the list box's.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"
#include "widgets/files/ZFileListEntry.h"
#include "widgets/lists/ZListBox.h"

class ZFileTypeList;
class ZLayout;
struct ZClickEventPayload;

class ZFileListBox : public ZListBox {
 public:
  // Rows with icons need at least this height.
  static constexpr int32_t kIconRowHeight = 18;

  ZFileListBox(ZControl* parent, const ZString& id, bool showDirectories, bool showIcons);
  ~ZFileListBox() override;

  // Replaces every entry by the folder's, through the filter (null: every file), sorted, then
  // lays the list out. A folder that cannot be listed gives no entries and no error.
  void Fill(const ZString& folder, const ZFileTypeList* typeFilter);
  // Re-sorts after an entry changed.
  void SortEntries() { entries().Sort(); }

  ZString GetDisplayText(const ZFileListEntry& entry) const;
  // The selected entry's name; empty for none or a folder.
  ZString GetSelectedName() const;
  // The folder joined with the selected entry's name; empty for none, a folder or an empty name.
  ZString GetSelectedPath() const;
  ZFileListEntry* GetEntry(int32_t index) const noexcept { return entries().Entry(index); }
  ZFileListEntries& entries() const noexcept { return *static_cast<ZFileListEntries*>(GetModel()); }

  // The "rename" and "delete" buttons in the layout (a new one along the bottom edge without);
  // flat buttons have no background.
  void CreateButtons(ZLayout* layout, bool flat);
  // Asks for a new name for the selected file and renames it inside the folder.
  void RenameSelected(ZClickEventPayload* payload = nullptr);
  // Asks, "No" being the default, then deletes the selected file.
  void DeleteSelected(ZClickEventPayload* payload = nullptr);
  bool OnDeleteKey() override;

  // The one extension of the filter's groups when they hold exactly one in all, else empty.
  static ZString SingleExtension(const ZFileTypeList* typeFilter);
  // The question Delete asks, the name shown as text.
  static ZString DeleteQuestion(const ZString& shown, bool directory);

  ZString directory;
  uint8_t showDirectories = 0;
  uint8_t showIcons = 0;
  const ZFileTypeList* filter = nullptr;  // not owned

 private:
  void AppendListed(const ZString& folder, bool folders);
};
