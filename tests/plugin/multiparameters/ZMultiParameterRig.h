#pragma once
// A plug-in with three target parameters ("Gain", "Mix", "Drive") and a few multiparameters,
// set up at 48 kHz, for the multiparameter tests.

#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"

class ZMultiParameterRig : public ZAudioPlugin {
 public:
  explicit ZMultiParameterRig(int32_t multiParameters = 3)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Rig"), ZString()}) {
    ControllerCount = 0;
    MultiParameterCount = multiParameters;
    ZParameter::SetupSimple(gain, this, ZString("Gain"), {}, {});
    ZParameter::SetupSimple(mix, this, ZString("Mix"), {}, {});
    ZParameter::SetupSimple(drive, this, ZString("Drive"), {}, {});
  }

  // Initialised and set up at 48 kHz.
  void Start() {
    Initialize();
    SetSampleRate(48000.0);
    Setup();
  }

  ZMultiParameter& MP(int32_t index) {
    return static_cast<ZMultiParameter&>(*MultiParameterList[static_cast<size_t>(index)]);
  }

  // A new enabled link of multiparameter mp to the host parameter named target.
  ZMultiParameterLink& AddLink(int32_t mp, const char* target) {
    auto link = std::make_unique<ZMultiParameterLink>(this);
    link->SetParameterName(ZString::FromCString(target));
    link->ResolveTarget();
    ZMultiParameterLink& added = *link;
    MP(mp).GetLinks().Push(std::move(link));
    MP(mp).AttachLinks();
    return added;
  }

  // The value as the host moves it: stored, then applied, which propagates.
  static void Move(ZMultiParameter& mp, double value) {
    mp.Value.SetNormalized(value);
    mp.Value.Changed(value);
  }

  ZNumberParameter gain{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZNumberParameter mix{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZNumberParameter drive{ZValueRef<double>::Own(0.0), 0.0, 1.0};
};
