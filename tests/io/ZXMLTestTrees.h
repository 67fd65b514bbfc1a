#pragma once
// Document trees and helpers shared by the document tests.

#include <string>

#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"

// A preset-like tree that touches every value kind the forms carry.
inline void FillSampleTree(ZXMLItem& root) {
  root.SetName(ZString("Lowdriftsettings"));
  root.SetAttribute(ZXMLKey("Version"), ZVariant(int32_t{2}));
  root.SetAttribute(ZXMLKey("Name"), ZVariant(ZString(u"Warm <bass> & \"air\"")));
  ZXMLItem* module = root.AddSubItem(ZString("Module"));
  module->SetAttribute(ZXMLKey("gain"), ZVariant(-3.25));
  module->SetAttribute(ZXMLKey("big"), ZVariant(int64_t{1} << 40));
  module->SetAttribute(ZXMLKey("text"), ZVariant(ZString(u"line one\nline two \u0100 \u00E9")));
  module->Value() = ZVariant(ZString(u"a value with blanks and more than sixty units so that it wraps in text"));
  const uint8_t bytes[5] = {0, 1, 2, 254, 255};
  module->AddSubItem(ZString("MP"))->SetValueBytes(bytes, 5, false);
  module->AddSubItem(ZString("Packed"))->SetValueBytes(bytes, 5, true);
  module->AddSubItem(ZString("Empty"));
  root.AddSubItem(ZString("Module"))->SetAttribute(ZXMLKey("id"), ZVariant(int16_t{-7}));
}

// The sub-items' names, each followed by a blank.
inline ZString SubItemNames(const ZXMLItem& item) {
  ZString out;
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    out.Append(sub->GetName());
    out.Append(u' ');
  }
  return out;
}

inline std::string Bytes(ZMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

inline void Fill(ZMemoryStream& stream, const std::string& bytes) {
  stream.Clear();
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, 0);
}
