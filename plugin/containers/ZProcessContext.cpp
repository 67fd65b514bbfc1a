#include "plugin/containers/ZProcessContext.h"

#include <cstring>


namespace {

void IgnoreContext(ZContextHeader&) {}

constexpr ZContextOperations kEmptyContextOperations{&IgnoreContext, &IgnoreContext};

}  // namespace

namespace ZProcessContexts {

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
