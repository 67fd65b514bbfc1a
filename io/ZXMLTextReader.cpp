// XML text into documents. ParseXMLMarkup drives the markup scanner and reports elements and
// text to a handler; LoadText runs it over a stream, decoded line by line (UTF-8 until a
// declaration names another encoding), with the tree builder as handler.

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "core/ZTextCodec.h"
#include "core/ZTextTokenizer.h"
#include "io/ZXMLDocumentLoad.h"
#include "io/ZXMLHandler.h"
#include "io/ZXMLMarkup.h"

namespace {

constexpr int32_t kReaderBuffer = 1024;

using detail::ZXMLScanner;

[[noreturn]] void FailMarkup(const char* format, const ZString& argument) {
  ZString message("Invalid file contents. ");
  message.Append(ZStringFormatter(ZString::FromCString(format)).AppendString(argument).GetOutput());
  detail::ThrowInvalidContent(message);
}

// The unit a message quotes: a blank for the end of the input.
ZString UnitText(char16_t unit) { return unit == 0 ? ZString(" ") : ZString(&unit, 1); }

// The stream, decoded one line at a time; a declaration may switch the codec for later lines.
class ZXMLLineSource {
 public:
  explicit ZXMLLineSource(ZStream& stream)
      : reader_(&stream, kReaderBuffer), codec_(&ZTextCodec::FindByName(ZString("utf-8"))) {}
  bool NextLine(ZString& line) { return codec_->ReadLine(reader_, line); }
  void SetCodec(const ZTextCodec& codec) { codec_ = &codec; }

 private:
  ZTextReader reader_;
  const ZTextCodec* codec_;
};

// "<!" constructs: CDATA sections become text; comments and declarations are skipped.
void ReadExclamation(ZXMLHandler& handler, ZXMLScanner& scanner) {
  const char16_t next = scanner.PeekUnit();
  if (next == u'[') {
    scanner.SkipUnit();
    const ZString word = detail::Trimmed(scanner.ReadUntil(u'[', true));
    const ZString content = scanner.ReadUntilText(ZString("]]>"));
    if (detail::CompareNamesFolded(word.Ref(), ZString("CDATA").Ref()) == 0) {
      const ZString text = detail::Trimmed(content);
      if (!text.IsEmpty()) handler.OnText(text);
    }
  } else if (next == u'-') {
    scanner.ReadUntilText(ZString("-->"));
  } else {
    scanner.ReadUntil(u'>', false);
  }
}

// A start tag after '<'; true when the handler asked to stop.
bool ReadStartTag(ZXMLHandler& handler, ZXMLScanner& scanner, const ZEntityTable& entities,
                  ZXMLLineSource* source) {
  const ZString name = scanner.NextToken();
  if (name.IsEmpty()) FailMarkup("No element name found. '{0}'", ZString(" "));
  ZXMLAttributeList attributes;
  bool closed = false;
  char16_t end = 0;
  for (;;) {
    end = scanner.NextDelimiter();
    if (end != 0) break;
    const ZString attribute = scanner.NextToken();
    if (attribute == ZString("?")) {
      const char16_t after = scanner.NextDelimiter();
      if (after != u'>') FailMarkup("Invalid special element sequence. '{0}'", UnitText(after));
      closed = true;
      end = u'>';
      break;
    }
    const char16_t equals = scanner.NextDelimiter();
    if (equals != u'=') FailMarkup("Invalid character found where attribute was expected. '{0}'", UnitText(equals));
    ZString value;
    if (scanner.PeekUnit() == u'"') {
      scanner.SkipUnit();
      value = scanner.ReadUntil(u'"', false);
    } else {
      value = scanner.NextToken();
    }
    attributes.Append(ZXMLAttributeNode::Create(ZXMLKey(attribute), ZVariant(entities.Decode(value))));
  }
  if (!closed) {
    if (end == u'/') {
      const char16_t after = scanner.NextDelimiter();
      if (after != u'>') FailMarkup("Invalid element finishing sequence. '{0}'", UnitText(after));
      if (handler.OnElement(name, attributes, false)) return true;
      attributes.Clear();
      closed = true;
    } else if (end != u'>') {
      FailMarkup("Special character found where attribute was expected. '{0}'", UnitText(end));
    }
  }
  if (name[0] == u'?') {
    // A declaration: its encoding applies from the next line on.
    const ZXMLAttributeNode* encoding = attributes.Find(ZXMLKey("encoding"));
    if (encoding != nullptr && source != nullptr) source->SetCodec(ZTextCodec::FindByName(encoding->value.ToString()));
    return false;
  }
  return handler.OnElement(name, attributes, closed);
}

bool Parse(ZXMLHandler& handler, ZXMLScanner& scanner, ZXMLLineSource* source) {
  const ZEntityTable entities;
  bool anyMarkup = false;
  for (;;) {
    const ZString text = entities.Decode(scanner.ReadWordsUntil(u'<'));
    if (!text.IsEmpty() && handler.OnText(text)) return true;
    if (scanner.IsEnded()) return anyMarkup;
    anyMarkup = true;
    const char16_t delimiter = scanner.NextDelimiter();
    if (delimiter == u'/') {
      const ZString name = scanner.NextToken();
      if (scanner.NextDelimiter() != u'>') FailMarkup("Invalid closing element syntax. '{0}'", name);
      ZXMLAttributeList none;
      if (handler.OnElement(name, none, true)) return true;
    } else if (delimiter == u'!') {
      ReadExclamation(handler, scanner);
    } else if (delimiter == 0) {
      if (ReadStartTag(handler, scanner, entities, source)) return true;
    }
  }
}

}  // namespace

bool ParseXMLMarkup(ZXMLHandler& handler, const ZString& text) {
  ZXMLScanner scanner(text);
  return Parse(handler, scanner, nullptr);
}

void detail::ReadText(ZXMLItem& root, ZStream& stream) {
  ZXMLLineSource source(stream);
  ZXMLScanner scanner([&source](ZString& line) { return source.NextLine(line); });
  ZXMLTextBuilder builder(root);
  if (!Parse(builder, scanner, &source)) ThrowInvalidContent("Error parsing a XML file.");
  if (root.GetName().IsEmpty()) ThrowInvalidContent("The XML does not contain any elements.");
}

void detail::ReadTextAutoZlib(ZXMLItem& root, ZStream& stream) { ReadInflatedOrPlain(root, stream, ReadText); }

void ZXMLItem::LoadText(ZStream& stream) { detail::LoadInto(*this, stream, detail::ReadText); }

void ZXMLItem::LoadTextAutoZlib(ZStream& stream) { detail::LoadInto(*this, stream, detail::ReadTextAutoZlib); }
