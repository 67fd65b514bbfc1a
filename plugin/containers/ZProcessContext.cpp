#include "plugin/containers/ZProcessContext.h"

#include <cstring>

#include "plugin/containers/ZAudioPluginModuleHost.h"

namespace {

void IgnoreContext(ZContextHeader&) {}

constexpr ZContextOperations kEmptyContextOperations{&IgnoreContext, &IgnoreContext};

ZAudioPluginModuleHost* AsHost(ZAudioPlugin& plugin) {
  return dynamic_cast<ZAudioPluginModuleHost*>(&plugin);
}

}  // namespace

namespace ZProcessContexts {

int32_t Build(ZAudioPlugin& plugin, void* buffer) {
  ZAudioPluginModuleHost* host = AsHost(plugin);
  return host != nullptr ? host->BuildProcessContext(buffer) : 0;
}

bool StartNote(ZAudioPlugin& plugin, const ZMIDINoteEvent& note, ZContextHeader& context) {
  ZAudioPluginModuleHost* host = AsHost(plugin);
  return host == nullptr || host->StartNoteInContext(note, context);
}

void Event(ZAudioPlugin& plugin, int32_t which, int64_t argument, ZContextHeader& context) {
  if (ZAudioPluginModuleHost* host = AsHost(plugin))
    host->ContextEvent(which, argument, context);
}

void PrepareBlock(ZAudioPlugin& plugin, int32_t length) {
  if (ZAudioPluginModuleHost* host = AsHost(plugin))
    host->PrepareBlock(length);
  else
    plugin.PrepareBlock();
}

void FinishBlock(ZAudioPlugin& plugin, int64_t argument) {
  if (ZAudioPluginModuleHost* host = AsHost(plugin)) host->FinishContextBlock(argument);
}

void Destroy(ZContextHeader& context) { context.Operations->Destroy(context); }

void DestroySubContexts(ZHostContext& context) {
  for (int32_t i = 0; i < context.Count; ++i) Destroy(context.SubContext(i));
}

void ForwardSubContexts(ZContextHeader& header) {
  auto& context = reinterpret_cast<ZHostContext&>(header);
  for (int32_t i = 0; i < context.Count; ++i) {
    ZContextHeader& sub = context.SubContext(i);
    sub.Operations->Forward(sub);
  }
}

void WriteEmpty(void* at, ZAudioPlugin& owner) {
  std::memset(at, 0, ZContextHeader::kSize);
  auto* header = static_cast<ZContextHeader*>(at);
  header->Operations = &kEmptyContextOperations;
  header->Owner = &owner;
}

}  // namespace ZProcessContexts
