#include "gui/ZDescriptionReader.h"

int32_t ZDescriptionReader::IndexOfName(const ZString& text,
                                        std::span<const std::string_view> names,
                                        int32_t unknown) {
  if (text.Length() == 0) return unknown;
  for (size_t i = 0; i < names.size(); ++i) {
    const ZString name = ZString::Constant(names[i].data(), static_cast<int32_t>(names[i].size()));
    if (name.Length() > 0 && ZString::CompareNoCase(text.Ref(), name.Ref()) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return unknown;
}
