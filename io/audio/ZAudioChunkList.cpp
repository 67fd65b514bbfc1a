#include "io/audio/ZAudioChunkList.h"

#include <algorithm>
#include <cstring>

#include "core/ZByteOrder.h"
#include "core/ZObjectPool.h"
#include "core/ZStream.h"
#include "io/audio/ZAudioFileErrors.h"
#include "io/audio/ZWAVReader.h"

namespace {

constexpr int32_t kSmplHeaderBytes = 36;
constexpr int32_t kSmplLoopEnd = 60;
constexpr int32_t kSmplLoopCountOffset = 28;
constexpr int32_t kInstBytes = 7;

}  // namespace

ZAudioChunkList::~ZAudioChunkList() { Clear(); }

void ZAudioChunkList::Clear() noexcept {
  for (ZByteBuffer* item : items_) ZByteBufferPool::ReleaseGlobal(item);
  items_.Clear(true, true);
}

void ZAudioChunkList::Keep(ZByteBuffer* item) {
  const uint8_t* id = item->data;
  const int32_t size = static_cast<int32_t>(item->size) - 8;
  const uint8_t* data = item->data + 8;
  if (std::memcmp(id, "smpl", 4) == 0) {
    std::memcpy(smplHeader_, data, static_cast<size_t>(std::min(size, kSmplHeaderBytes)));
    hasSmpl_ = true;
    if (ZLoadLE32(smplHeader_ + kSmplLoopCountOffset) != 0) {
      if (size > kSmplHeaderBytes)
        std::memcpy(firstLoop_, data + kSmplHeaderBytes,
                    static_cast<size_t>(std::min(size, kSmplLoopEnd) - kSmplHeaderBytes));
      hasLoop_ = true;
    }
  } else if (std::memcmp(id, "inst", 4) == 0) {
    std::memcpy(inst_, data, static_cast<size_t>(std::min(size, kInstBytes)));
    hasInst_ = true;
  }
}

void ZAudioChunkList::Load(ZStream& stream) {
  Clear();
  if (!ZWAVReader::ReadFileHeader(stream)) return;
  while (!stream.IsEnd()) {
    uint8_t head[8];
    if (stream.Read(head, 4) != 4) detail::ThrowInvalidAudioFile("No chunk identifier found.");
    if (stream.Read(head + 4, 4) != 4)
      detail::ThrowInvalidAudioFile("No unknown chunk length found.");
    const int32_t size = static_cast<int32_t>(ZLoadLE32(head + 4));
    if (size < 0) detail::ThrowInvalidAudioFile("The file format seems to be broken.");
    const int64_t even = (int64_t{size} + 1) & ~int64_t{1};
    if (std::memcmp(head, "data", 4) == 0 || std::memcmp(head, "fmt ", 4) == 0) {
      stream.Seek(even, 1);
      continue;
    }
    if (even > kMaxChunkBytes) return;
    ZByteBuffer* item = ZByteBufferPool::AllocateGlobal();
    try {
      item->Resize(even + 8);
      std::memcpy(item->data, head, 4);
      ZStoreLE32(item->data + 4, static_cast<uint32_t>(even));
      detail::ReadExactly(stream, item->data + 8, even);
      items_.Push(item);
    } catch (...) {
      ZByteBufferPool::ReleaseGlobal(item);
      throw;
    }
    Keep(item);
  }
}
