#pragma once
// ZRichText: a document of formatted text read from the help and hint markup ("<b>", "<p>",
// "<img icon=...>", table rows, named tag sets ...), laid out and painted through a drawer. It is
// the root group of the element tree and the handler the markup reader reports to.
//
// Markup is outside input (help files, descriptions, presets): it is read leniently (unknown tags
// and attributes are ignored), but nesting, lengths and tag-set replays are bounded, and a
// document beyond those bounds is refused with a ZException.
//
// A document keeps its last layout for the (width, height, zoom, fonts) it was made for, so
// measuring and painting the same document again does not lay it out again.
//
// Declared here so that captions can own documents (through ZCaptionMarkup); the code is in
// gui/richtext/.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "io/ZXMLHandler.h"
#include "values/ZCaptionMarkup.h"
#include "values/ZRichTextElements.h"

class ZAlphaMask;
class ZBitmap;

// A named sequence of recorded tags, replayed where markup uses the name as a tag.
struct ZRichTextTagSet {
  struct Tag {
    ZString name;
    ZXMLAttributeList attributes;
    bool closing = false;
  };
  ZString name;
  std::vector<std::unique_ptr<Tag>> tags;
};

class ZRichText : public ZRichTextGroup, public ZXMLHandler, public ZCaptionMarkup {
 public:
  // Widths at or above this are unlimited: the natural layout.
  static constexpr int32_t kUnlimited = 2147483647;
  // Bounds on what markup may build.
  static constexpr int32_t kMaxRowDepth = 32;
  static constexpr int32_t kMaxStyleDepth = 256;
  static constexpr int32_t kMaxReplayDepth = 16;
  static constexpr int32_t kMaxReplayedTags = 100000;
  // Every unknown tag is looked up among the sets: their number bounds that work.
  static constexpr int32_t kMaxTagSets = 256;

  struct ImageSlot {
    int32_t key = -1;  // -1: empty
    ZBitmap* bitmap = nullptr;
    ZAlphaMask* mask = nullptr;
  };

  explicit ZRichText(bool singleLine = false);
  ~ZRichText() override;

  // A plain group holding clones of the children (no markup state, no images).
  std::unique_ptr<ZRichTextElement> Clone() const override;
  // A new document with clones of the children, the single-line default and the image table.
  std::unique_ptr<ZRichText> Duplicate() const;
  std::unique_ptr<ZCaptionMarkup> DuplicateMarkup() const override { return Duplicate(); }

  // Resets the markup state and reads the markup into the document.
  void SetText(const ZString& text);
  // A new document holding the markup.
  static std::unique_ptr<ZRichText> FromMarkup(const ZString& text, bool singleLine = false);
  // The markup state back to its start; the children and open rows stay.
  void Reset();

  bool OnElement(const ZString& name, ZXMLAttributeList& attributes, bool closing) override;
  bool OnText(const ZString& text) override;

  // The image table: registers a bitmap or mask (not owned) under a key; FindImage gives the
  // slot or null.
  void SetImage(int32_t key, ZBitmap* bitmap, ZAlphaMask* mask);
  const ImageSlot* FindImage(int32_t key) const noexcept;
  static int32_t ImageSlotOf(int32_t key) noexcept;

  bool IsSingleLine() const noexcept { return singleLine_; }

  // The owners' entry: lays the document out for the rectangle and paints it. Font -1 means 0,
  // a colour of alpha 0 the style's text colour.
  void PaintInRect(ZDrawer& drawer, const platform::NativeRect& rect, int32_t fontIndex,
                   uint32_t color, bool inverted);
  // Owners' measuring, with the same font and colour rules; cached with the layout.
  int32_t MeasureDocumentHeight(ZDrawer& drawer, int32_t fontIndex, int32_t width,
                                int32_t* widthUsed);
  int32_t MeasureMinWidth(ZDrawer& drawer, int32_t fontIndex);

  // Empties the tag-set table; never throws.
  void ClearTagSets() noexcept;
  const std::vector<std::unique_ptr<ZRichTextTagSet>>& GetTagSets() const noexcept {
    return tagSets_;
  }

  // The ten tag sets a help text is read with.
  static const ZString& DefaultTagSets();

 private:
  struct LayoutKey {
    int32_t width = -1;
    int32_t height = -1;
    int32_t zoomX = 0;
    int32_t zoomY = 0;
    int32_t font = 0;
    uint64_t fonts = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  struct Measure {
    LayoutKey key;
    int32_t height = 0;
    int32_t used = 0;
  };

  ZRichTextPaintContext MakeContext(ZDrawer& drawer, int32_t fontIndex, uint32_t color);
  LayoutKey KeyFor(ZDrawer& drawer, int32_t fontIndex, int32_t width, int32_t height) const;

  void StartParagraph();
  void UpdateCurrentRun();
  void AddInlineElement(std::unique_ptr<ZRichTextBox> element);
  ZRichTextParagraph* NewParagraph(const ZXMLAttributeList& attributes);
  void AppendBlock(std::unique_ptr<ZRichTextElement> element);
  void OpenRow(std::unique_ptr<ZRichTextTableRow> row);
  void CloseRow();
  void HandleListItemTag(const ZXMLAttributeList& attributes, bool closing);
  void HandleTag(const ZString& name, const ZXMLAttributeList& attributes, bool closing);
  void HandleBuiltIn(int32_t tag, const ZXMLAttributeList& attributes, bool closing);
  void Replay(const ZString& name, bool closing);
  template <class T>
  void Push(std::vector<T>& stack, T value);
  template <class T>
  static void Pop(std::vector<T>& stack) noexcept;
  void PushFont(int32_t font);
  void PopFont() noexcept;
  void PushColor(int32_t kind, uint32_t color);
  void PopColor() noexcept;
  void InvalidateLayout() noexcept;

  std::array<ImageSlot, 64> images_;
  std::vector<int32_t> fonts_;
  std::vector<int32_t> colorKinds_;
  std::vector<uint32_t> colors_;
  std::vector<uint8_t> alphas_;
  std::vector<int32_t> colorCounts_;  // colours each open "c" pushed
  int32_t invertCount_ = 0;
  ZRichTextGroup* group_ = this;
  ZRichTextParagraph* paragraph_ = nullptr;
  std::vector<ZRichTextTableRow*> openRows_;
  uint8_t alignment_ = 0;
  bool singleLine_;
  std::vector<std::unique_ptr<ZRichTextTagSet>> tagSets_;
  ZRichTextTagSet* defining_ = nullptr;
  int32_t replayDepth_ = 0;
  int32_t replayedTags_ = 0;

  LayoutKey laidOut_;
  Measure measured_;
  LayoutKey minWidthKey_;
  int32_t minWidth_ = 0;
};
