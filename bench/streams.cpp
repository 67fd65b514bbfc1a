// Text codecs and compression streams against the work they wrap: UTF-8 decoding of mixed text,
// and zlib compression and decompression through ZZlibStream against the same calls made on
// zlib directly.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "core/ZMemoryStream.h"
#include "core/ZTextCodec.h"
#include "core/ZZlibStream.h"

namespace {

// Mostly ASCII with accented letters, symbols and a few four-byte characters: settings and
// preset texts as they occur.
std::string MixedUtf8(size_t size) {
  static const char* const kPieces[] = {
      "preset ", "gain ", "caf\xC3\xA9 ", "\xE2\x82\xAC ", "\xF0\x9F\x8E\xB5 ", "0.25\n"};
  std::mt19937 random(7);
  std::string text;
  while (text.size() < size) text += kPieces[random() % 6];
  return text;
}

// Audio-like data: a slow signal with a little noise, which compresses moderately.
std::vector<uint8_t> Compressible(size_t size) {
  std::mt19937 random(3);
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>((i / 37) % 200 + random() % 8);
  return data;
}

// The data deflated by zlib itself at level 9.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> packed(compressBound(data.size()));
  uLongf size = packed.size();
  compress2(packed.data(), &size, data.data(), data.size(), 9);
  packed.resize(size);
  return packed;
}

void BM_Utf8Decode(benchmark::State& state) {
  const std::string text = MixedUtf8(static_cast<size_t>(state.range(0)));
  ZByteBuffer bytes;
  bytes.Attach(text.data(), static_cast<int64_t>(text.size()));
  for (auto _ : state) benchmark::DoNotOptimize(ZTextCodec::Utf8().Decode(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8Decode)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_Utf8Encode(benchmark::State& state) {
  const std::string text = MixedUtf8(static_cast<size_t>(state.range(0)));
  ZByteBuffer bytes;
  bytes.Attach(text.data(), static_cast<int64_t>(text.size()));
  const ZString decoded = ZTextCodec::Utf8().Decode(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(ZTextCodec::Utf8().Encode(decoded, false));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8Encode)->Arg(1 << 16);

void BM_ZlibStreamCompress(benchmark::State& state) {
  const std::vector<uint8_t> data = Compressible(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    ZMemoryStream packed;
    ZZlibStream stream;
    stream.Init(&packed, true, 100);
    stream.Write(data.data(), static_cast<int64_t>(data.size()));
    stream.Finish();
    benchmark::DoNotOptimize(packed.GetData());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ZlibStreamCompress)->Arg(1 << 20);

void BM_RawZlibCompress(benchmark::State& state) {
  const std::vector<uint8_t> data = Compressible(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> packed(compressBound(data.size()));
  for (auto _ : state) {
    uLongf size = packed.size();
    compress2(packed.data(), &size, data.data(), data.size(), 9);
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_RawZlibCompress)->Arg(1 << 20);

void BM_ZlibStreamDecompress(benchmark::State& state) {
  const std::vector<uint8_t> data = Compressible(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> packed = Deflated(data);  // attached, read only
  const uLongf packedSize = packed.size();
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    ZMemoryStream source;
    source.Attach(packed.data(), static_cast<int64_t>(packedSize));
    ZZlibStream stream;
    stream.Init(&source, false, 100);
    benchmark::DoNotOptimize(stream.Read(out.data(), static_cast<int64_t>(out.size())));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ZlibStreamDecompress)->Arg(1 << 20);

void BM_RawZlibDecompress(benchmark::State& state) {
  const std::vector<uint8_t> data = Compressible(static_cast<size_t>(state.range(0)));
  const std::vector<uint8_t> packed = Deflated(data);
  const uLongf packedSize = packed.size();
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    uLongf size = out.size();
    uncompress(out.data(), &size, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_RawZlibDecompress)->Arg(1 << 20);

}  // namespace
