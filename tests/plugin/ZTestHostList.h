#pragma once
// A host parameter list for tests: named entries over caller-owned parameters; names resolve by
// exact match only.

#include <string>
#include <utility>
#include <vector>

#include "plugin/parameters/ZHostParameterAccess.h"
#include "plugin/parameters/ZParameter.h"

template <class Interface>
class ZTestHostListOf : public Interface {
 public:
  int32_t Add(const char* name, ZParameter& parameter) {
    entries_.emplace_back(name, &parameter);
    return static_cast<int32_t>(entries_.size()) - 1;
  }
  void Clear() { entries_.clear(); }

  int32_t GetHostEntryCount() const override { return static_cast<int32_t>(entries_.size()); }
  ZParameter* GetHostEntryParameter(int32_t index) const override {
    return index >= 0 && index < GetHostEntryCount() ? entries_[index].second : nullptr;
  }
  int32_t ResolveParameterName(ZString name, ZString*) override {
    ++resolves;
    for (size_t i = 0; i < entries_.size(); ++i)
      if (name.ToUtf8() == entries_[i].first) return static_cast<int32_t>(i);
    return -1;
  }
  ZString GetParameterName(int32_t index) const override {
    if (index < 0 || index >= GetHostEntryCount()) return {};
    return ZString::FromUtf8(entries_[index].first);
  }

  int resolves = 0;

 private:
  std::vector<std::pair<std::string, ZParameter*>> entries_;
};

using ZTestHostList = ZTestHostListOf<ZHostParameterAccess>;
