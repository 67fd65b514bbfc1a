#pragma once

// ZTextListItem: the row of a described list box, a caption of its own identified by its text.
// ZFileListItem: the row of a file list, an entry name ordered naturally (digit runs as numbers).
//
// Threads: [main thread] everything.

#include <utility>

#include "core/ZString.h"
#include "widgets/lists/ZListItem.h"

class ZXMLItem;

// Shared by the two text rows: the caption wrapped to the row's width.
class ZWrappedListItem : public ZListItem {
 public:
  int32_t Measure(ZControl& control, ZDrawer& drawer, int32_t width, bool selected) override;
  bool IsIdentifiedByText() const noexcept override { return true; }
};

class ZTextListItem : public ZWrappedListItem {
 public:
  explicit ZTextListItem(const ZString& text = {});

  // The caption attributes, then "check", "hascheckbox", "enabled" and "selected".
  void LoadFromDescription(ZXMLItem& node);

  ZCaptionRef GetCaption() const override { return caption; }
  ZString GetText() const override { return caption.GetText(); }
  // Ignoring ASCII case and accents.
  int32_t Compare(const ZListItem& other) const override;
  int32_t CompareText(const ZString& text) const override;

  ZCaptionRef caption;
};

class ZFileListItem : public ZWrappedListItem {
 public:
  explicit ZFileListItem(const ZString& entryName);
  // A row that shows a caption of its own making.
  ZFileListItem(const ZString& entryName, ZCaptionRef rowCaption)
      : name(entryName), caption(std::move(rowCaption)) {}

  ZCaptionRef GetCaption() const override { return caption; }
  ZString GetText() const override { return name; }
  // Natural order of the names.
  int32_t Compare(const ZListItem& other) const override;
  int32_t CompareText(const ZString& text) const override;

  ZString name;
  ZCaptionRef caption;
};
