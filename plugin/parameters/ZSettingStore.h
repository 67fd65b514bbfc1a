#pragma once
// One parameter's value under one attribute key of a settings document, with a default: a value
// equal to its default is not written, a missing key loads the default. None of them notifies.

#include <cstdint>

#include "core/ZString.h"
#include "values/ZValue.h"

class ZIntParameter;
class ZOnOffParameter;

class ZBoolSetting {
 public:
  // An 8-bit 1 or 0, written when the state differs from the default.
  static void Store(ZOnOffParameter& parameter, const ZStoreContext& context, const ZString& key,
                    bool defaultValue);
};

class ZRealSetting {
 public:
  // A double (the parameter's stored form), clamped to the range on loading.
  template <class P>
  static void Store(P& parameter, const ZStoreContext& context, const ZString& key,
                    double defaultValue) {
    parameter.SerializeWithDefault(context, key, defaultValue);
  }
};

class ZIntSetting {
 public:
  // An int32, written when it differs from the default; loaded as it stands (not clamped).
  static void Store(ZIntParameter& parameter, const ZStoreContext& context, const ZString& key,
                    int32_t defaultValue);
};
