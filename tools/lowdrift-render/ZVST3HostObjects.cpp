#include "tools/lowdrift-render/ZVST3HostObjects.h"

#include "platform/vst3/Vst3Strings.h"

using namespace platform::vst3;

tresult ZVST3HostApplication::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IHostApplication>(this, interfaceId, obj);
}

tresult ZVST3HostApplication::getName(String128 name) {
  if (name == nullptr) return kInvalidArgument;
  CopyText(*reinterpret_cast<String128*>(name), u"lowdrift-render");
  return kResultOk;
}

tresult ZVST3HostApplication::createInstance(TUID /*cid*/, TUID /*interfaceId*/, void** obj) {
  if (obj != nullptr) *obj = nullptr;
  return kNotImplemented;
}

tresult ZVST3ComponentHandler::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IComponentHandler>(this, interfaceId, obj);
}

tresult ZVST3ComponentHandler::beginEdit(ParamID /*id*/) { return kResultOk; }

tresult ZVST3ComponentHandler::performEdit(ParamID /*id*/, ParamValue /*valueNormalized*/) {
  return kResultOk;
}

tresult ZVST3ComponentHandler::endEdit(ParamID /*id*/) { return kResultOk; }

// The render reads the latency after every block, so a restart needs no answer of its own.
tresult ZVST3ComponentHandler::restartComponent(int32 /*flags*/) { return kResultOk; }
