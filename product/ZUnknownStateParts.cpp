#include "product/ZUnknownStateParts.h"

#include "core/ZStringFormatter.h"
#include "io/ZXMLItem.h"

namespace {

void AddUnknownAttributes(const ZXMLItem& loaded, const ZXMLItem& stored, const ZString& owner,
                          const std::function<bool(const ZString&)>& optional,
                          std::vector<ZString>& parts) {
  for (const ZXMLAttributeNode* a = loaded.Attributes().First(); a != nullptr; a = a->next) {
    if (stored.Attributes().Find(a->key) != nullptr) continue;
    const ZString name = a->key.GetName().ToString();
    if (optional && optional(name)) continue;
    parts.push_back(owner.IsEmpty()
                        ? ZStringFormatter("attribute \"{0}\"").AppendString(name).GetOutput()
                        : ZStringFormatter("attribute \"{0}\" of \"{1}\"")
                              .AppendString(name)
                              .AppendString(owner)
                              .GetOutput());
  }
}

}  // namespace

std::vector<ZString> UnknownStateParts(const ZXMLItem& loaded, const ZXMLItem& stored,
                                       const std::function<bool(const ZString&)>& optional) {
  std::vector<ZString> parts;
  AddUnknownAttributes(loaded, stored, ZString(), optional, parts);
  for (const ZXMLItem* item = loaded.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    const ZString name = item->GetName();
    if (const ZXMLItem* known = stored.FindSubItem(name))
      AddUnknownAttributes(*item, *known, name, nullptr, parts);
    else if (!optional(name))
      parts.push_back(ZStringFormatter("element \"{0}\"").AppendString(name).GetOutput());
  }
  return parts;
}
