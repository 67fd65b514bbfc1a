#pragma once
// The elements of a rich-text document: a tree of groups (the root, table rows and cells) whose
// children are paragraphs of styled runs and block boxes (images, lines, rectangles, bar
// indicators). Lengths are unscaled pixels; the layout and painting go through the paint
// context's drawer, which scales them.
//
// The classes are declared here, below the drawing layers, so that a caption can own a document;
// their code lives in gui/richtext/, which is the lowest layer that sees both the drawer and the
// document. Documents are built only by the markup reader there.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "platform/NativeRect.h"

class ZDrawer;
class ZRichText;
class ZXMLAttributeList;

// What every layout and paint operation of a document reads.
struct ZRichTextPaintContext {
  ZRichText* document = nullptr;  // owner of the image table
  ZDrawer* drawer = nullptr;
  int32_t defaultFont = 0;    // for runs whose font index is -1
  uint32_t defaultColor = 0;  // for runs and lines of colour kind -1, and for icons
};

struct ZRichTextExtent {
  int32_t width = 0;
  int32_t height = 0;
};

// A width or height: pixels, percent, or a style metric by index.
struct ZRichTextSize {
  enum Mode : int32_t { kPixels = 0, kPercent = 1, kMetric = 2 };
  // Lengths read from markup beyond this are refused: markup also comes from presets and file
  // names, and layout arithmetic multiplies lengths by percents.
  static constexpr int32_t kMaxValue = 32767;

  int32_t mode = kPixels;
  int32_t value = 0;
  int32_t metric = 0;

  // "12px", "40%", a metric name; throws ZException for a number above kMaxValue.
  void Parse(const ZString& text);
  // False for {pixels, 0}: no size was given.
  bool IsGiven() const noexcept { return value != 0 || mode == kMetric; }
  // The size in pixels for an available length (percent of it); pixels and metrics are limited
  // to avail. Only for given sizes.
  int32_t Resolve(ZDrawer& drawer, int32_t avail, bool vertical) const;
};

class ZRichTextElement {
 public:
  ZRichTextElement() = default;
  ZRichTextElement(const ZRichTextElement&) = default;
  ZRichTextElement& operator=(const ZRichTextElement&) = delete;
  virtual ~ZRichTextElement() = default;

  // A deep copy.
  virtual std::unique_ptr<ZRichTextElement> Clone() const = 0;
  // Lays the element out at width with the height available; stores and returns its height.
  virtual int32_t Layout(ZRichTextPaintContext& context, int32_t width, int32_t height);
  // The height needed at width and the width actually used.
  virtual int32_t MeasureHeight(ZRichTextPaintContext& context, int32_t width, int32_t& used);
  virtual int32_t GetMinWidth(ZRichTextPaintContext& context);
  virtual int32_t GetMinHeight(ZRichTextPaintContext& context);
  virtual void Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
                     bool inverted);
  // True when the height depends on the width given.
  virtual bool IsWrapping() const;

  // invert, fillalpha, fill.
  void ReadFillAttributes(const ZXMLAttributeList& attributes);
  // The background inside rings of the text colour; returns the inverted flag of the content.
  bool PaintBackground(ZRichTextPaintContext& context, platform::NativeRect rect, bool inverted,
                       int32_t rings, uint8_t ringAlpha) const;

  int32_t height = 0;
  bool invert = false;
  uint8_t fillAlpha = 0;
  uint32_t fill = 0x00FFFFFF;
};

// Children stacked from the top; owned.
class ZRichTextGroup : public ZRichTextElement {
 public:
  ZRichTextGroup() = default;
  // The element fields, and a clone of every child.
  ZRichTextGroup(const ZRichTextGroup& other);
  ~ZRichTextGroup() override;

  std::unique_ptr<ZRichTextElement> Clone() const override;
  int32_t Layout(ZRichTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t MeasureHeight(ZRichTextPaintContext& context, int32_t width, int32_t& used) override;
  int32_t GetMinWidth(ZRichTextPaintContext& context) override;
  int32_t GetMinHeight(ZRichTextPaintContext& context) override;
  void Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
             bool inverted) override;
  bool IsWrapping() const override;

  // Children stacked from y with the heights of the last layout, each painted with inverted.
  void PaintChildren(ZRichTextPaintContext& context, int32_t x1, int32_t y, int32_t x2,
                     bool inverted);

  std::vector<std::unique_ptr<ZRichTextElement>> children;
};

class ZRichTextBox : public ZRichTextElement {
 public:
  int32_t Layout(ZRichTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t MeasureHeight(ZRichTextPaintContext& context, int32_t width, int32_t& used) override;
  int32_t GetMinWidth(ZRichTextPaintContext& context) override;
  int32_t GetMinHeight(ZRichTextPaintContext& context) override;
  void Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
             bool inverted) override;

  virtual ZRichTextExtent GetNaturalSize(ZRichTextPaintContext& context) = 0;
  virtual void PaintContent(ZRichTextPaintContext& context, const platform::NativeRect& placed,
                            bool inverted) = 0;

  // width, height, align, valign.
  void ReadAttributes(const ZXMLAttributeList& attributes);

  ZRichTextSize width;
  ZRichTextSize heightSize;
  int32_t align = 0;
  int32_t valign = 1;
};

// One styled stretch of a paragraph; a run with an inline element holds one space.
struct ZRichTextRun {
  ZRichTextRun() = default;
  // Clones the inline element.
  ZRichTextRun(const ZRichTextRun& other);
  ZRichTextRun(ZRichTextRun&&) noexcept = default;
  ZRichTextRun& operator=(const ZRichTextRun&) = delete;
  ZRichTextRun& operator=(ZRichTextRun&&) noexcept = default;

  std::unique_ptr<ZRichTextBox> inlineElement;
  ZString text;
  int32_t font = -1;
  int32_t colorKind = -1;
  uint32_t explicitColor = 0;
  uint8_t alpha = 255;
  bool inverted = false;
};

class ZRichTextParagraph : public ZRichTextElement {
 public:
  static constexpr uint8_t kAlignMask = 0x03;
  static constexpr uint8_t kSingleLine = 0x10;

  ZRichTextParagraph() : runs(1) {}

  std::unique_ptr<ZRichTextElement> Clone() const override;
  int32_t Layout(ZRichTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t MeasureHeight(ZRichTextPaintContext& context, int32_t width, int32_t& used) override;
  int32_t GetMinWidth(ZRichTextPaintContext& context) override;
  int32_t GetMinHeight(ZRichTextPaintContext& context) override;
  void Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
             bool inverted) override;
  bool IsWrapping() const override { return (flags & kSingleLine) == 0; }

  // singleline, then the fill attributes.
  void ReadAttributes(const ZXMLAttributeList& attributes);

  std::vector<ZRichTextRun> runs;  // never empty
  uint8_t flags = 0;

 private:
  // The line height of the first run's font: the height of a paragraph without characters.
  int32_t EmptyHeight(ZRichTextPaintContext& context) const;
};

class ZRichTextImage : public ZRichTextBox {
 public:
  enum Kind : int32_t { kTableKey = 0, kStdIcon = 1, kStdBitmap = 2 };

  std::unique_ptr<ZRichTextElement> Clone() const override;
  ZRichTextExtent GetNaturalSize(ZRichTextPaintContext& context) override;
  void PaintContent(ZRichTextPaintContext& context, const platform::NativeRect& placed,
                    bool inverted) override;
  // id, number, icon, bitmap.
  void ReadAttributes(const ZXMLAttributeList& attributes);

  int32_t kind = kTableKey;
  uint32_t number = 0;
};

class ZRichTextLine : public ZRichTextBox {
 public:
  ZRichTextLine() {
    width.mode = ZRichTextSize::kPercent;
    width.value = 100;
  }
  std::unique_ptr<ZRichTextElement> Clone() const override;
  ZRichTextExtent GetNaturalSize(ZRichTextPaintContext& context) override;
  void PaintContent(ZRichTextPaintContext& context, const platform::NativeRect& placed,
                    bool inverted) override;
  // size, color, alpha, hspace, vspace.
  void ReadAttributes(const ZXMLAttributeList& attributes);

  int32_t size = 1;
  int32_t colorIndex = 1;
  uint8_t alpha = 200;
  int32_t hspace = 6;
  int32_t vspace = 6;
};

class ZRichTextRectangle : public ZRichTextBox {
 public:
  std::unique_ptr<ZRichTextElement> Clone() const override;
  ZRichTextExtent GetNaturalSize(ZRichTextPaintContext& context) override;
  void PaintContent(ZRichTextPaintContext& context, const platform::NativeRect& placed,
                    bool inverted) override;
  // color, bordercolor.
  void ReadAttributes(const ZXMLAttributeList& attributes);

  uint32_t fillColor = 0xFFFF0000;
  uint32_t borderColor = 0x00FFFFFF;
};

class ZRichTextIndicator : public ZRichTextRectangle {
 public:
  ZRichTextIndicator() { borderColor = 0xFF000000; }
  std::unique_ptr<ZRichTextElement> Clone() const override;
  void PaintContent(ZRichTextPaintContext& context, const platform::NativeRect& placed,
                    bool inverted) override;
  // color, bordercolor, value, min, max, middle.
  void ReadAttributes(const ZXMLAttributeList& attributes);

  double value = 0.0;
  double min = 0.0;
  double max = 1.0;
  double middle = 0.0;
};

class ZRichTextTableCell : public ZRichTextGroup {
 public:
  ZRichTextTableCell() { width.mode = ZRichTextSize::kPercent; }

  std::unique_ptr<ZRichTextElement> Clone() const override;
  int32_t Layout(ZRichTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t MeasureHeight(ZRichTextPaintContext& context, int32_t width, int32_t& used) override;
  int32_t GetMinWidth(ZRichTextPaintContext& context) override;
  int32_t GetMinHeight(ZRichTextPaintContext& context) override;
  void Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
             bool inverted) override;

  // width, valign, padding, autosize, border, borderalpha, then the fill attributes.
  void ReadAttributes(const ZXMLAttributeList& attributes);
  // 2 x padding + 2 x border, scaled.
  int32_t Inset(ZDrawer& drawer) const;
  // A percent cell that is not autosized takes a share of the row's area.
  bool IsPercent() const noexcept { return width.mode == ZRichTextSize::kPercent && autosize == 0; }

  int32_t columnWidth = 0;
  ZRichTextSize width;
  int16_t padding = 2;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  int32_t valign = 0;
  uint8_t autosize = 0;
};

class ZRichTextTableRow : public ZRichTextGroup {
 public:
  std::unique_ptr<ZRichTextElement> Clone() const override;
  int32_t Layout(ZRichTextPaintContext& context, int32_t width, int32_t height) override;
  int32_t MeasureHeight(ZRichTextPaintContext& context, int32_t width, int32_t& used) override;
  int32_t GetMinWidth(ZRichTextPaintContext& context) override;
  int32_t GetMinHeight(ZRichTextPaintContext& context) override;
  void Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
             bool inverted) override;

  // height, padding, cellspaces, border, borderalpha.
  void ReadAttributes(const ZXMLAttributeList& attributes);
  // Column widths of autosize, pixel and metric cells, free cells' shares; returns their sum.
  int32_t AssignFixedWidths(ZRichTextPaintContext& context);
  // Column widths of the percent cells in an area.
  void AssignPercentWidths(int32_t area);
  int32_t Inset(ZDrawer& drawer) const;
  int32_t Spaces() const noexcept;
  ZRichTextTableCell& Cell(size_t index) const {
    return static_cast<ZRichTextTableCell&>(*children[index]);
  }

  ZRichTextSize heightSize;
  int16_t padding = 0;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  int16_t cellSpaces = 0;
};
