#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "io/ZXMLDocumentLoad.h"
#include "io/ZXMLHandler.h"

bool ZXMLTextBuilder::OnElement(const ZString& name, ZXMLAttributeList& attributes, bool closing) {
  if (closing) {
    if (current_ == nullptr || detail::CompareNamesFolded(current_->GetName().Ref(), name.Ref()) != 0)
      detail::ThrowInvalidContent("Invalid file contents. Invalid closing element name.");
    current_ = current_ == &root_ ? nullptr : current_->Parent();
    --depth_;
    return current_ == nullptr;
  }
  if (current_ == nullptr) {
    root_.SetName(name);
    current_ = &root_;
  } else {
    if (depth_ >= ZXMLItem::kMaxLoadDepth)
      detail::ThrowInvalidContent("Invalid file contents. Elements are nested too deeply.");
    current_ = current_->AddSubItem(name);
  }
  ++depth_;
  current_->Attributes().TakeAll(attributes);
  return false;
}

bool ZXMLTextBuilder::OnText(const ZString& text) {
  const ZString trimmed = detail::Trimmed(text);
  if (trimmed.IsEmpty()) return false;
  if (current_ == nullptr)
    throw ZException::FromFormatter(
        ZString(), ZStringFormatter("Text outside of any element. '{0}'").AppendString(trimmed.Mid(0, 32)),
        ZException::kInvalidStreamContent);
  ZVariant& value = current_->Value();
  if (!value.IsEmpty()) value.AppendText(ZString(" "));
  value.AppendText(trimmed);
  return false;
}
