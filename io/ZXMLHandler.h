#pragma once
// The receiver of markup events: ParseXMLMarkup reports element starts, element ends and text to
// a handler, which builds whatever the markup describes (document trees, rich text).

#include "core/ZString.h"
#include "io/ZXMLItem.h"

class ZXMLHandler {
 public:
  virtual ~ZXMLHandler() = default;
  // An element start (closing false, with its attributes in tag order) or end (closing true, no
  // attributes). The handler may take attribute nodes out of the list; the rest are freed after
  // the call. True stops the parse.
  virtual bool OnElement(const ZString& name, ZXMLAttributeList& attributes, bool closing) = 0;
  // Text between tags (entities decoded) or the content of a CDATA section. True stops the parse.
  virtual bool OnText(const ZString& text) = 0;
};

// Reads the markup of one text (rich text, for instance) and reports it to the handler. True when a handler call asked
// to stop or when the input ended after at least one markup construct; false when there was none.
// Malformed markup throws ZException code 256 with "Invalid file contents. " and the reason.
bool ParseXMLMarkup(ZXMLHandler& handler, const ZString& text);

// Builds a document tree from markup events: the first element names the root, later ones become
// sub-items of the open element, text becomes the open element's value (pieces joined by one
// blank). The end of the root stops the parse.
class ZXMLTextBuilder final : public ZXMLHandler {
 public:
  explicit ZXMLTextBuilder(ZXMLItem& root) noexcept : root_(root) {}

  bool OnElement(const ZString& name, ZXMLAttributeList& attributes, bool closing) override;
  bool OnText(const ZString& text) override;

 private:
  ZXMLItem& root_;
  ZXMLItem* current_ = nullptr;
  int32_t depth_ = 0;
};
