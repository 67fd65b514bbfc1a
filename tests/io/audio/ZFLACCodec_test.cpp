#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../core/ZCaught.h"
#include "core/ZMemoryStream.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr double kFullScale = 1.0 / 2147483647.0;

// A FLAC stream made by libFLAC itself from interleaved integer samples.
std::string EncodeWithLibFLAC(int channels, int bits, int rate,
                              const std::vector<int32_t>& samples) {
  std::string out;
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(encoder, channels);
  FLAC__stream_encoder_set_bits_per_sample(encoder, bits);
  FLAC__stream_encoder_set_sample_rate(encoder, rate);
  const auto write = [](const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                        uint32_t, uint32_t, void* client) {
    static_cast<std::string*>(client)->append(reinterpret_cast<const char*>(buffer), bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  };
  EXPECT_EQ(FLAC__stream_encoder_init_stream(encoder, write, nullptr, nullptr, nullptr, &out),
            FLAC__STREAM_ENCODER_INIT_STATUS_OK);
  EXPECT_TRUE(FLAC__stream_encoder_process_interleaved(
      encoder, samples.data(), static_cast<uint32_t>(samples.size() / channels)));
  EXPECT_TRUE(FLAC__stream_encoder_finish(encoder));
  FLAC__stream_encoder_delete(encoder);
  return out;
}

// What libFLAC reads back from a stream: its format and the integer samples of every channel.
struct Decoded {
  unsigned channels = 0, bits = 0, rate = 0;
  std::vector<std::vector<int32_t>> samples;
};

Decoded DecodeWithLibFLAC(const std::string& bytes) {
  struct Source {
    const std::string* bytes;
    size_t position = 0;
    Decoded decoded;
  } source{&bytes, 0, {}};
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  const auto read = [](const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* count,
                       void* client) {
    auto& s = *static_cast<Source*>(client);
    *count = std::min(*count, s.bytes->size() - s.position);
    std::memcpy(buffer, s.bytes->data() + s.position, *count);
    s.position += *count;
    return *count == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                       : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  };
  const auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                        const FLAC__int32* const buffer[], void* client) {
    auto& d = static_cast<Source*>(client)->decoded;
    d.channels = frame->header.channels;
    d.bits = frame->header.bits_per_sample;
    d.rate = frame->header.sample_rate;
    d.samples.resize(d.channels);
    for (unsigned c = 0; c < d.channels; ++c)
      d.samples[c].insert(d.samples[c].end(), buffer[c], buffer[c] + frame->header.blocksize);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  const auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
    ADD_FAILURE() << "libFLAC reported a decoding error";
  };
  EXPECT_EQ(FLAC__stream_decoder_init_stream(decoder, read, nullptr, nullptr, nullptr, nullptr,
                                             write, nullptr, error, &source),
            FLAC__STREAM_DECODER_INIT_STATUS_OK);
  EXPECT_TRUE(FLAC__stream_decoder_process_until_end_of_stream(decoder));
  EXPECT_TRUE(FLAC__stream_decoder_finish(decoder));  // false on an MD5 mismatch
  FLAC__stream_decoder_delete(decoder);
  return source.decoded;
}

void LoadFrom(ZSampleBuffer& buffer, std::string bytes, int32_t maxSamples = 2147483647) {
  ZMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  buffer.LoadFLAC(stream, maxSamples);
}

std::string Save(const ZSampleBuffer& buffer) {
  ZMemoryStream stream;
  buffer.SaveFLAC(stream);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

TEST(ZFLACCodec, EveryDepthIsScaledToFullScale) {
  // 8000 Hz and depths other than 8, 16 and 24 bits are valid FLAC and load like the others.
  const struct {
    int bits, rate;
    int32_t sample;
  } cases[] = {{8, 44100, 64},       {12, 8000, 1024},     {16, 44100, 16384},
               {20, 96000, 1 << 18}, {24, 48000, 1 << 22}, {16, 8000, -32768}};
  for (const auto& c : cases) {
    ZSampleBuffer buffer;
    LoadFrom(buffer, EncodeWithLibFLAC(2, c.bits, c.rate, {c.sample, 0, 0, c.sample}));
    ASSERT_EQ(buffer.GetLength(), 2) << c.bits;
    EXPECT_EQ(buffer.GetSampleRate(), c.rate);
    EXPECT_EQ(buffer.GetBitDepth(), c.bits);
    const float expected =
        static_cast<float>(std::ldexp(static_cast<double>(c.sample), 32 - c.bits) * kFullScale);
    EXPECT_EQ(buffer.GetChannel(0)[0], expected) << c.bits << " bits";
    EXPECT_EQ(buffer.GetChannel(1)[1], expected) << c.bits << " bits";
    EXPECT_EQ(buffer.GetChannel(0)[1], 0.0f);
  }
}

TEST(ZFLACCodec, SavedStreamsReadBackThroughLibFLACExactly) {
  const float values[] = {0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 1.5f, -2.0f, 1e-3f};
  for (int32_t depth : {16, 32}) {
    ZSampleBuffer buffer;
    buffer.Prepare(3, 44100.4, 10000, true);
    buffer.SetBitDepth(depth);
    for (int32_t i = 0; i < 10000; ++i)
      for (int32_t c = 0; c < 3; ++c)
        buffer.GetChannel(c)[i] = values[(i + c) % 8] * (c == 2 ? 0.5f : 1.0f);
    const Decoded decoded = DecodeWithLibFLAC(Save(buffer));
    const int bits = depth == 16 ? 16 : 24;
    EXPECT_EQ(decoded.bits, static_cast<unsigned>(bits));
    EXPECT_EQ(decoded.rate, 44100u);
    ASSERT_EQ(decoded.channels, 3u);
    ASSERT_EQ(decoded.samples[0].size(), 10000u);
    for (int32_t c = 0; c < 3; ++c)
      for (int32_t i = 0; i < 10000; ++i) {
        // Beyond full scale the sample is clamped, never wrapped.
        const float x = std::clamp(buffer.GetChannel(c)[i], -1.0f, 1.0f);
        const int32_t expected =
            bits == 16 ? static_cast<int32_t>(x * 32765.0f) : static_cast<int32_t>(x * 8388605.0);
        ASSERT_EQ(decoded.samples[c][i], expected) << "depth " << depth << " c" << c << " i" << i;
      }
  }
}

TEST(ZFLACCodec, ARoundTripKeepsTheShape) {
  ZSampleBuffer buffer;
  buffer.Prepare(5, 22050.0, 3000, true);
  buffer.SetBitDepth(24);
  buffer.GetChannel(4)[2999] = 0.5f;
  ZSampleBuffer loaded;
  LoadFrom(loaded, Save(buffer));
  EXPECT_EQ(loaded.GetChannelCount(), 5);
  EXPECT_EQ(loaded.GetLength(), 3000);
  EXPECT_EQ(loaded.GetSampleRate(), 22050.0);
  EXPECT_EQ(loaded.GetBitDepth(), 24);
  EXPECT_NEAR(loaded.GetChannel(4)[2999], 0.5f, 1e-6);
}

TEST(ZFLACCodec, TruncatedOrDamagedStreamsFail) {
  std::vector<int32_t> ramp(20000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int32_t>(i * 37 % 60000) - 30000;
  const std::string intact = EncodeWithLibFLAC(1, 16, 44100, ramp);
  ZSampleBuffer whole;
  LoadFrom(whole, intact);
  ASSERT_EQ(whole.GetLength(), 20000);

  // The MD5 signature closes the 34-byte STREAMINFO block that follows "fLaC" and its header.
  constexpr size_t kSignature = 4 + 4 + 18;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut inside the last frame", intact.substr(0, intact.size() - 100)},
      {"cut after half the frames", intact.substr(0, intact.size() / 2)},
      {"a flipped byte in a frame", [&] {
         std::string b = intact;
         b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x5A);
         return b;
       }()},
      {"a wrong signature", [&] {
         std::string b = intact;
         b[kSignature + 3] = static_cast<char>(b[kSignature + 3] ^ 1);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    ZSampleBuffer buffer;
    EXPECT_TRUE(Caught([&] { LoadFrom(buffer, c.bytes); }).GetMessage() ==
                ZString("Could not load FLAC file."))
        << c.name;
  }
}

TEST(ZFLACCodec, FramesThatDisagreeWithTheStreamHeaderFail) {
  std::vector<int32_t> samples(2 * 10000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(i * 53 % 50000) - 25000;
  const std::string intact = EncodeWithLibFLAC(2, 16, 44100, samples);
  ZSampleBuffer whole;
  LoadFrom(whole, intact);
  ASSERT_EQ(whole.GetChannelCount(), 2);
  // STREAMINFO after "fLaC" and its block header: the rate (20 bits), channels - 1 (3 bits) and
  // bits - 1 (5 bits) from byte 10 on, then the total sample count; the MD5 signature at 18 is
  // zeroed, which tells a decoder not to check it.
  constexpr size_t kInfo = 8;
  const auto mutant = [&](uint32_t rate, uint32_t channels, uint32_t bits, uint64_t total) {
    std::string b = intact;
    b[kInfo + 10] = static_cast<char>(rate >> 12);
    b[kInfo + 11] = static_cast<char>(rate >> 4);
    b[kInfo + 12] = static_cast<char>((rate & 0xF) << 4 | (channels - 1) << 1 | (bits - 1) >> 4);
    b[kInfo + 13] = static_cast<char>(((bits - 1) & 0xF) << 4 | static_cast<uint32_t>(total >> 32));
    for (int k = 0; k < 4; ++k) b[kInfo + 14 + k] = static_cast<char>(total >> (24 - 8 * k));
    std::fill(b.begin() + kInfo + 18, b.begin() + kInfo + 34, '\0');
    return b;
  };
  // The mutant with the stream's own values loads: only the disagreements fail.
  LoadFrom(whole, mutant(44100, 2, 16, 10000));
  EXPECT_EQ(whole.GetLength(), 10000);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"one channel announced", mutant(44100, 1, 16, 10000)},
      {"three channels announced", mutant(44100, 3, 16, 10000)},
      {"another rate announced", mutant(48000, 2, 16, 10000)},
      {"another depth announced", mutant(44100, 2, 24, 10000)},
      {"fewer samples announced", mutant(44100, 2, 16, 9000)},
      {"more samples announced", mutant(44100, 2, 16, 11000)},
  };
  for (const auto& c : cases) {
    ZSampleBuffer buffer;
    EXPECT_TRUE(Caught([&] { LoadFrom(buffer, c.bytes); }).GetMessage() ==
                ZString("Could not load FLAC file."))
        << c.name;
  }
}

TEST(ZFLACCodec, FailuresHaveTheirMessages) {
  ZSampleBuffer buffer;
  EXPECT_TRUE(Caught([&] { LoadFrom(buffer, std::string(100, 'x')); }).GetMessage() ==
              ZString("Could not load FLAC file."));
  const std::string stream = EncodeWithLibFLAC(1, 16, 44100, std::vector<int32_t>(10000, 5));
  EXPECT_TRUE(Caught([&] { LoadFrom(buffer, stream, 100); }).GetMessage() ==
              ZString("Could not load FLAC file."));
  ZSampleBuffer empty;  // no channels
  const ZException e = Caught([&] { Save(empty); });
  EXPECT_EQ(e.GetMessage().ToUtf8().rfind("Error initializing FLAC encoder.", 0), 0u);
  EXPECT_GT(e.GetMessage().Length(), 32);  // followed by libFLAC's status text
}

}  // namespace
