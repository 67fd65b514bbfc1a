#include "plugin/base/ZInternedNames.h"

const char* ZInternedNames::Intern(const ZString& text) {
  std::string key = text.ToUtf8();
  if (const auto found = index_.find(key); found != index_.end()) return found->second;
  const char* stored = store_.Store(text);
  index_.emplace(std::move(key), stored);
  return stored;
}
