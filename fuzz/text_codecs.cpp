// Decodes outside bytes with every codec, whole and line by line, and encodes the texts again;
// decoding never fails, so only the sanitizers can object.
#include <cstddef>
#include <cstdint>

#include "core/ZBase64.h"
#include "core/ZCodePageCodec.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZTextCodec.h"

namespace {

void Exercise(const ZTextCodec& codec, const ZByteBuffer& block) {
  const ZString text = codec.Decode(block);
  codec.Encode(text, true);
  ZMemoryStream source;
  source.AttachBuffer(block);
  ZTextReader reader(&source, 7);
  ZString line;
  while (codec.ReadLine(reader, line)) {
  }
  ZMemoryStream target;
  ZTextWriter writer(&target, &codec, 16);
  codec.WriteLine(writer, text);
  writer.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZByteBuffer block;
  block.Attach(data, static_cast<int64_t>(size));
  Exercise(ZTextCodec::Ascii(), block);
  Exercise(ZTextCodec::Utf8(), block);
  Exercise(ZTextCodec::Utf16(), block);
  if (size > 0) Exercise(ZCodePageCodec::All()[data[0] % ZCodePageCodec::All().size()], block);
  // The same bytes as encoded text: Base64 and hex decoding must stay inside their blocks.
  const ZString text = ZTextCodec::Ascii().Decode(block);
  ZMemoryStream decoded;
  try {
    decoded.WriteEncodedText(text, true);
  } catch (const ZException&) {
  }
  decoded.WriteEncodedText(text, false);
  return 0;
}
