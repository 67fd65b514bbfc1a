#pragma once
// Processing contexts: a block of memory that a plug-in builds on request to hold per-run state,
// and for a container one sub-context per module. Every context starts with a 40-byte header
// (an empty context is only that); a container's context adds its routing serial, the number
// of sub-contexts and where each lies. The layout is fixed (checked below), so a context can be
// built into any buffer of the size the builder asked for.
//
// The context operations are the plug-in core's (ZAudioPlugin::BuildProcessContext and the
// rest): a plug-in without per-run state keeps the core's defaults (no context needed, every
// note accepted, events ignored), a module host overrides them. Processing a sub-context goes
// through the core's locked module processing (ZAudioPlugin::ProcessChildLocked /
// ProcessModuleDirect).
//
// Threads: contexts are built and used on the thread that processes the container.

#include <cstddef>
#include <cstdint>

class ZAudioPlugin;
class ZLineBuffers;
struct ZContextHeader;

// A context's operations: its destructor (which never frees the block: it belongs to whoever
// built it) and one operation forwarded to every sub-context in order.
struct ZContextOperations {
  void (*Destroy)(ZContextHeader& context);
  void (*Forward)(ZContextHeader& context);
};

struct ZContextHeader {
  static constexpr int32_t kSize = 40;

  const ZContextOperations* Operations;
  uint64_t Reserved[2];
  // The container (for a sub-context: the module plug-in).
  ZAudioPlugin* Owner;
  // Set by the parent for the sub-context of a module that accepted the current note.
  uint8_t TakingPart;
};

// The context of a module host (the modular and the list container).
struct ZHostContext {
  static constexpr int32_t kModularOffsets = 72;
  static constexpr int32_t kListOffsets = 64;

  ZContextHeader Header;
  // The routing serial when built; one less when building stopped early.
  int32_t Serial;
  // Sub-contexts built (an early stop counts only those).
  int32_t Count;
  // Per module in processing order: the byte offset of its sub-context from the offsets array.
  int32_t* Offsets;
  // The list container's permutation number when built (-1 until then); 0 for a modular one.
  int64_t Word56;
  // The modular context's private line buffers, null until first used; not in a list context.
  ZLineBuffers* PrivateBuffers;

  ZContextHeader& SubContext(int32_t index) {
    auto* base = reinterpret_cast<unsigned char*>(Offsets);
    return *reinterpret_cast<ZContextHeader*>(base + Offsets[index]);
  }
};

static_assert(sizeof(void*) == 8, "the context layout is that of a 64-bit build");
static_assert(offsetof(ZContextHeader, Owner) == 24);
static_assert(offsetof(ZContextHeader, TakingPart) == 32);
static_assert(sizeof(ZContextHeader) == ZContextHeader::kSize);
static_assert(offsetof(ZHostContext, Serial) == 40);
static_assert(offsetof(ZHostContext, Count) == 44);
static_assert(offsetof(ZHostContext, Offsets) == 48);
static_assert(offsetof(ZHostContext, Word56) == 56);
static_assert(offsetof(ZHostContext, PrivateBuffers) == 64);
static_assert(sizeof(ZHostContext) == ZHostContext::kModularOffsets);

namespace ZProcessContexts {

// The context's own destructor.
void Destroy(ZContextHeader& context);

// The destructors, and the forwarded operation, of a host context's built sub-contexts.
void DestroySubContexts(ZHostContext& context);
void ForwardSubContexts(ZContextHeader& context);

// A 40-byte context of owner whose operations do nothing.
void WriteEmpty(void* at, ZAudioPlugin& owner);

}  // namespace ZProcessContexts
