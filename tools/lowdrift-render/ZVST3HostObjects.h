#pragma once
// The objects an offline host hands to a plug-in: the host application, which names the host
// and makes no objects, and the component handler, which takes the plug-in's edits and restart
// requests. An offline render has no editor and no automation to record, so both only answer.

#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3Object.h"

class ZVST3HostApplication final
    : public platform::vst3::RefCounted<platform::vst3::IHostApplication> {
 public:
  // [any thread]
  platform::vst3::tresult queryInterface(const platform::vst3::TUID interfaceId,
                                         void** obj) override;
  // [main thread]
  platform::vst3::tresult getName(platform::vst3::String128 name) override;
  platform::vst3::tresult createInstance(platform::vst3::TUID cid, platform::vst3::TUID interfaceId,
                                         void** obj) override;

 private:
  ~ZVST3HostApplication() override = default;
};

class ZVST3ComponentHandler final
    : public platform::vst3::RefCounted<platform::vst3::IComponentHandler> {
 public:
  // [any thread]
  platform::vst3::tresult queryInterface(const platform::vst3::TUID interfaceId,
                                         void** obj) override;
  // [main thread]
  platform::vst3::tresult beginEdit(platform::vst3::ParamID id) override;
  platform::vst3::tresult performEdit(platform::vst3::ParamID id,
                                      platform::vst3::ParamValue valueNormalized) override;
  platform::vst3::tresult endEdit(platform::vst3::ParamID id) override;
  platform::vst3::tresult restartComponent(platform::vst3::int32 flags) override;

 private:
  ~ZVST3ComponentHandler() override = default;
};
