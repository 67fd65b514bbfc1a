#include "gui/ZDescriptionReader.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"

bool ZDescriptionReader::Count(const char* key, int32_t& target, int32_t max) {
  const ZVariant* v = Find(key);
  if (v == nullptr) return false;
  const int32_t value = v->GetInt();
  if (value < 0 || value > max) {
    throw ZException::FromFormatter(
        {}, ZStringFormatter("The GUI description's attribute \"{0}\" is outside 0 to {1}.")
                .AppendString(ZString::FromCString(key))
                .AppendInt(max),
        ZException::kInvalidStreamContent);
  }
  target = value;
  return true;
}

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
