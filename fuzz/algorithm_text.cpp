// Reads outside bytes as a processing-algorithm text; a text that parses is prepared and run
// over two short blocks of two channels. Every bad text must end in a ZException, and no text
// may exhaust the stack, hang or claim unbounded memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/ZException.h"
#include "plugin/algorithm/ZAlgorithmParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<ZAlgorithmNode> root;
  try {
    const ZString text =
        ZString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    root = ZAlgorithmParser::Parse(text, 2);
  } catch (const ZException&) {
    return 0;
  }
  if (!root) return 0;
  ZAlgorithmContext context;
  context.channels = 2;
  context.SetSampleRate(48000.0);
  context.updateInterval = 16;
  context.maxBlockLength = 64;
  const std::unique_ptr<ZAlgorithmNodeState> state = root->CreateState(context);
  root->PrepareState(context, *state);
  const float f = 1000.0f, q = 0.5f, c = 0.5f, d = 1.0f;
  ZAlgorithmChannel channel{0, {&f, 31}, {&q, 31}, {&c, 31}, {&d, 31}};
  float block[64];
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (channel.channel = 0; channel.channel < 2; ++channel.channel) {
      for (int32_t i = 0; i < 64; ++i) block[i] = (i % 7) * 0.1f - 0.3f;
      root->ProcessBlock(context, *state, channel, block, block, 64);
      block[0] = root->ProcessSample(context, *state, channel, 0, block[0]);
    }
    context.time += 64 * context.samplePeriod;
  }
  return 0;
}
