// XML text of documents. The indented form is for people: one element per line, tabs for depth
// (at most 32), long values wrapped at blanks. The compact form goes inside zlib: one line for
// the root's start and first child, one per further child, one for the root's end. Lines end in
// a single LF; output is UTF-8 without a byte-order mark.

#include "core/ZException.h"
#include "core/ZTextCodec.h"
#include "core/ZTextTokenizer.h"
#include "io/ZXMLItem.h"
#include "core/ZZlibStream.h"

namespace {

constexpr int32_t kMaxIndent = 32;
constexpr int32_t kWrapWidth = 60;
constexpr int32_t kWriterBuffer = 1024;

void AppendStartTag(ZString& line, const ZXMLItem& item) {
  line.Append(u'<');
  line.Append(item.GetName());
  for (const ZXMLAttributeNode* node = item.Attributes().First(); node != nullptr; node = node->next) {
    line.Append(u' ');
    line.Append(node->key.GetName().ToString());
    line.Append(ZString("=\""));
    line.Append(EncodeMarkupEntities(node->value.ToString()));
    line.Append(u'"');
  }
}

ZString Indent(int32_t depth) {
  ZString tabs;
  for (int32_t i = 0; i < depth; ++i) tabs.Append(u'\t');
  return tabs;
}

class ZXMLTextOutput {
 public:
  explicit ZXMLTextOutput(ZStream& stream)
      : codec_(ZTextCodec::FindByName("utf-8")), writer_(&stream, &codec_, kWriterBuffer) {}

  void Line(const ZString& text) { codec_.WriteLine(writer_, text); }
  void Text(const ZString& text) { codec_.WriteText(writer_, text); }
  void Close() { writer_.Close(); }

  void Indented(const ZXMLItem& item, int32_t depth) {
    const ZString indent = Indent(depth);
    ZString line = indent;
    AppendStartTag(line, item);
    if (item.SubItemCount() == 0 && item.GetValue().IsEmpty()) {
      line.Append(ZString("/>"));
      Line(line);
      return;
    }
    line.Append(u'>');
    Line(line);
    const ZString value = item.GetValue().IsEmpty() ? ZString() : EncodeMarkupEntities(item.GetValue().ToString());
    const ZString valueIndent = Indent(depth + 1 < kMaxIndent ? depth + 1 : kMaxIndent);
    for (int32_t w = 0; w < value.Length();) {
      int32_t end = value.Length();
      int32_t resume = end;
      if (value.Length() - w >= kWrapWidth) {
        for (int32_t i = w + kWrapWidth; i < value.Length(); ++i)
          if (value[i] == u' ') {
            end = i;
            resume = i + 1;
            break;
          }
      }
      ZString piece = valueIndent;
      piece.Append(value.Mid(w, end - w));
      Line(piece);
      w = resume;
    }
    const int32_t subDepth = depth + 1 < kMaxIndent ? depth + 1 : kMaxIndent;
    for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) Indented(*sub, subDepth);
    line = indent;
    line.Append(ZString("</"));
    line.Append(item.GetName());
    line.Append(u'>');
    Line(line);
  }

  void Compact(const ZXMLItem& item, int32_t depth) {
    if (item.GetName().IsEmpty())
      throw ZException(ZString(), ZString("XML entity cannot have empty name."), ZException::kGeneral);
    ZString piece;
    AppendStartTag(piece, item);
    const bool breakAfter = depth <= 1;
    if (item.SubItemCount() == 0 && item.GetValue().IsEmpty()) {
      piece.Append(ZString("/>"));
      if (breakAfter) Line(piece); else Text(piece);
      return;
    }
    piece.Append(u'>');
    if (!item.GetValue().IsEmpty()) piece.Append(EncodeMarkupEntities(item.GetValue().ToString()));
    Text(piece);
    for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) Compact(*sub, depth + 1);
    piece = ZString("</");
    piece.Append(item.GetName());
    piece.Append(u'>');
    if (breakAfter) Line(piece); else Text(piece);
  }

 private:
  const ZTextCodec& codec_;
  ZTextWriter writer_;
};

}  // namespace

void ZXMLItem::SaveText(ZStream& stream, bool compress, bool compact) const {
  if (compress) {
    ZZlibStream zlib;
    zlib.Init(&stream, true, 100);
    SaveText(zlib, false, true);
    zlib.Finish();
    zlib.End();
    return;
  }
  ZXMLTextOutput output(stream);
  output.Line(ZString("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  if (compact) output.Compact(*this, 0); else output.Indented(*this, 0);
  output.Close();
}
