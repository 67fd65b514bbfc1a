// Reads a block of outside bytes as a run of tagged values, the way the ZBX reader does, and writes
// back what it read: every malformed value must end in a ZException, never outside the block.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZTaggedValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZByteBuffer block;
  block.Attach(data, static_cast<int64_t>(size));
  ZVariant value;
  ZMemoryStream out;
  ZBXWriter writer(&out);
  try {
    for (int64_t offset = 0; offset < block.size;) {
      offset = value.ReadTagged(block, offset);
      value.WriteTagged(writer);
      value.ToString();
      value.GetDouble();
      ZMemoryStream bytes;
      if (value.GetType() >= ZVariant::kText) value.WriteBytesToStream(bytes, true, true, 1 << 20);
    }
    writer.Finish();
  } catch (const ZException&) {
  }
  return 0;
}
