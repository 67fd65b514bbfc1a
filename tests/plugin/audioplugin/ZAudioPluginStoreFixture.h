#pragma once
// A small plug-in for the settings document tests: standard parameters plus two of its own, and
// multiparameters that store a value and a mode.

#include <functional>
#include <memory>
#include <vector>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/plugin/audioplugin/ZIdleModulationPart.h"
#include "values/ZValue.h"

namespace storetest {

class FakeMultiParameter : public ZIdleModulationPart {
 public:
  void Reset() override {
    value = 0.0;
    ++resets;
  }
  bool NeedsStoring() const override { return value != 0.0; }
  void StoreSettings(const ZStoreContext& context) override {
    const ZXMLKey key("Mode");
    if (context.IsStoring() && whileStoring) whileStoring();
    if (context.IsStoring())
      context.item->SetAttribute(key, ZVariant(mode));
    else
      mode = context.item->HasAttribute(key) ? context.item->GetAttribute().GetInt() : 0;
  }
  void StoreParameters(const ZStoreContext& context) override {
    const ZXMLKey key("Value");
    if (context.IsStoring())
      context.item->SetAttribute(key, ZVariant(value));
    else
      value = context.item->HasAttribute(key) ? context.item->GetAttribute().GetDouble() : 0.0;
  }
  double GetCurrentValue() const override { return value; }
  bool TakesCompactValue(bool) const override { return !randomTrigger; }
  void ApplyCompactValue(double v) override { value = std::clamp(v, 0.0, 1.0); }
  void PropagateValue() override { ++propagations; }

  double value = 0.0;
  int32_t mode = 0;
  int32_t resets = 0;
  int32_t propagations = 0;
  bool randomTrigger = false;
  std::function<void()> whileStoring;
};

class StorePlugin : public ZAudioPlugin {
 public:
  explicit StorePlugin(int32_t multiParameters = 0)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Store Plugin"), ZString()}) {
    ZParameter::SetupSimple(gain, this, "Gain", {}, {});
    ZParameter::SetupSimple(mix, this, "Mix", {}, {});
    // The stand-ins below take the multiparameters' place.
    MultiParameterCount = 0;
    for (int32_t i = 0; i < multiParameters; ++i) {
      auto part = std::make_unique<FakeMultiParameter>();
      parts.push_back(part.get());
      MultiParameterList.push_back(std::move(part));
    }
  }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    const auto scale = static_cast<float>(2.0 * gain.GetNormalized());
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = scale * inputs[c][i];
  }
  void OnSettingsRead() override {
    // One-shot, so that putting the previous state back succeeds.
    if (!missingResource.empty()) AddMissingResource(ZString::FromUtf8(missingResource));
    missingResource.clear();
    if (!loadMessage.empty()) GetSharedSettings().LoadMessages = ZString::FromUtf8(loadMessage);
    if (failAfterRead) {
      failAfterRead = false;
      throw ZException(ZString("test"), ZString("broken settings"), 0);
    }
  }

  ZNumberParameter gain{ZValueRef<double>::Own(0.25), 0.0, 1.0};
  ZNumberParameter mix{ZValueRef<double>::Own(0.75), 0.0, 1.0};
  std::vector<FakeMultiParameter*> parts;
  std::string missingResource;
  std::string loadMessage;
  bool failAfterRead = false;
};

class NullHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

inline std::string ToText(const ZXMLItem& document) {
  ZMemoryStream stream;
  document.SaveText(stream, false, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

inline void StoreInto(ZAudioPlugin& plugin, ZXMLItem& document) {
  ZStoreContext context{ZStoreContext::kStoring, &document};
  plugin.StoreLock(context, true, true);
}

inline void LoadFrom(ZAudioPlugin& plugin, ZXMLItem& document) {
  ZStoreContext context{0, &document};
  plugin.StoreLock(context, true, true);
}

}  // namespace storetest
