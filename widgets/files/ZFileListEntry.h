#pragma once
// ZFileListEntry: one row of a file list, a file or sub-folder of the listed folder with the
// text the row shows and the icon in front of it. Names order naturally: every run of digits
// compares by its value, so "take2" comes before "take10", letter case and accents ignored.
// ZFileListEntries: the file list's model, which owns its entries.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "widgets/lists/ZListModel.h"
#include "widgets/lists/ZTextListItem.h"

class ZBitmap;

class ZFileListEntry : public ZFileListItem {
 public:
  // Row captions: single line, vertically centred.
  static constexpr int32_t kCaptionFlags = 24;
  // The standard icon of a folder row without an icon of its own.
  static constexpr int32_t kDirectoryIcon = 42;

  // Enabled, with the check-box bit.
  ZFileListEntry(const ZString& entryName, const ZString& shownText, bool directory,
                 ZBitmap* icon);

  // The row caption: displayText, the icon on the left when there is one, a folder without one
  // the standard folder icon.
  ZCaptionRef MakeCaption() const { return MakeCaption(displayText, isDirectory != 0, sharedIcon); }
  static ZCaptionRef MakeCaption(const ZString& shown, bool directory, ZBitmap* icon);
  // Rebuilds the caption after displayText or the icon changed.
  void UpdateCaption() { caption = MakeCaption(); }

  // The name against a text in the file order; 0 when they name the same entry.
  int32_t CompareText(const ZString& text) const override { return CompareNames(name, text); }
  int32_t Compare(const ZListItem& other) const override { return CompareText(other.GetText()); }

  // The natural order of file names; texts that differ only in leading zeros of a number are
  // told apart by the zeros, so 0 means equal ignoring letter case and accents.
  static int32_t CompareNames(const ZString& a, const ZString& b);
  // The file list's order: files before folders, each kind by displayText; false for equal.
  static bool SortsBefore(const ZFileListEntry& a, const ZFileListEntry& b);

  // name (the inherited field) is the entry's name as listed, extension included.
  ZString displayText;
  uint8_t isDirectory = 0;
  ZBitmap* sharedIcon = nullptr;  // not owned: the icon caches keep it
};

class ZFileListEntries : public ZListModel {
 public:
  int32_t GetCount() const noexcept override { return static_cast<int32_t>(entries_.size()); }
  ZFileListEntry* GetItem(int32_t index) const noexcept override {
    return entries_[static_cast<size_t>(index)].get();
  }
  ZFileListEntry* Entry(int32_t index) const noexcept {
    return index >= 0 && index < GetCount() ? GetItem(index) : nullptr;
  }
  // Both indices clamped to the entries.
  bool MoveItem(int32_t from, int32_t to) override;

  void Append(std::unique_ptr<ZFileListEntry> entry) { entries_.push_back(std::move(entry)); }
  void Reserve(size_t count) { entries_.reserve(count); }
  // Deletes every entry.
  void Clear() noexcept;
  // Deletes the entry; false for an index outside the entries.
  bool RemoveAt(int32_t index);
  // Stable, in ZFileListEntry::SortsBefore order.
  void Sort();
  // The first entry whose name is the text in the file order; -1 for none.
  int32_t FindName(const ZString& text) const;
  // The first entry with exactly this name; -1 for none.
  int32_t FindExactName(const ZString& text) const;

 private:
  std::vector<std::unique_ptr<ZFileListEntry>> entries_;
};
