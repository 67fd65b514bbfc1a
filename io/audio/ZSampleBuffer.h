#pragma once
// ZSampleBuffer: a piece of audio in memory, one float array per channel, with its length in
// frames, its sample rate and what a loader learned about the source (bit depth, float or integer
// samples, peak, extra RIFF chunks).
//
// A channel of length n lives in a block of n + 4 floats whose first float is a guard: the channel
// pointer is the block plus one float, and the samples at -1, n, n + 1 and n + 2 read 0 after every
// allocation and every change of length, so interpolating readers may look one sample back and
// three ahead. Blocks are 32-byte aligned heap blocks, or, with a reserved maximum above 0,
// reservations of address space committed as the length grows.
//
// A buffer owns its channel memory, or (external) points at memory somebody else keeps alive.
// Used by one thread at a time.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "io/audio/ZSampleConversion.h"

class ZAudioChunkList;
class ZStream;

class ZSampleBuffer {
 public:
  // Bits of the flags byte.
  static constexpr uint8_t kExternal = 0x01;     // channel memory is not owned
  static constexpr uint8_t kFloatSource = 0x02;  // the source held floating-point samples

  // Empty: no channels, rate 48000, bit depth 32, float source.
  ZSampleBuffer();
  ZSampleBuffer(const ZSampleBuffer&) = delete;
  ZSampleBuffer& operator=(const ZSampleBuffer&) = delete;
  ~ZSampleBuffer();

  // Frees owned channel memory and the chunk list; length and capacity become 0, the channel
  // count stays.
  void Free();
  // Gives the buffer this shape; unchanged shape keeps the memory and the samples, any other
  // reallocates. New samples are not cleared. Throws "Out of memory." (0).
  void Allocate(int32_t channels, int32_t length);
  // Allocates one channel's block and zeroes its guards.
  void AllocateChannel(int32_t channel, int32_t length);
  // An owning copy of the source's samples, rate, peak, bit depth and float flag (not its name
  // or chunk list).
  void CopyFrom(const ZSampleBuffer& source);
  // Channel i is arrays[i] + offset; nothing is copied and the caller keeps the arrays alive
  // (with whatever guard samples it needs).
  void AttachExternal(float** arrays, int32_t channels, int32_t length, int32_t offset);
  // A window of min(source length, maxLength) frames from offset into the source; the caller
  // keeps offset + length inside the source and the source alive.
  void AttachView(const ZSampleBuffer& source, int32_t maxLength, int32_t offset);
  // Drops the channel pointers of an attached buffer without touching the memory.
  void Detach();
  // Reshapes (and sets the rate) only when channels, length or rate differ; then zeroes the
  // samples when asked.
  void Prepare(int32_t channels, double rate, int32_t length, bool clear);
  // Zeroes every sample of every channel.
  void Clear();
  // Changes the length of every channel, keeping the leading samples; below 1 frees.
  void SetLength(int32_t length);
  // Samples per channel each later block reserves (0: ordinary heap blocks). Takes effect at the
  // next allocation.
  void SetReservedMaximum(int32_t samples) { reservedMaximum_ = samples; }

  // Interleaved little-endian sample bytes of a WAV or AIFF data part into the channels: bits 8,
  // 16, 24, 32 or 64 ("Invalid source bitrate." otherwise, before anything changes); isFloat
  // matters for 32 and 64 bits. A trailing partial frame is ignored.
  void ConvertSamples(const void* bytes, int32_t byteCount, int32_t bits, int32_t channels,
                      bool isFloat);
  // The same for a layout named outright (signed 8-bit and the AIFF-C float types).
  void ConvertSamples(const void* bytes, int32_t byteCount, ZSampleFormat format, int32_t channels);

  // Loads a file, choosing the reader by its extension and trying them in turn for others.
  void LoadAudioFile(const ZString& path);
  // WAV, then its extra chunks into the chunk list.
  void LoadWAVFile(const ZString& path);
  void LoadAIFFFile(const ZString& path);
  void LoadZAFFile(const ZString& path);
  void LoadFLACFile(const ZString& path, int32_t maxSamples);
  void LoadMPEGFile(const ZString& path);

  // Stream readers: each replaces the contents with the stream's audio or throws ZException.
  void LoadWAV(ZStream& stream);
  void LoadAIFF(ZStream& stream);
  void LoadZAF(ZStream& stream);
  // Decodes at most maxSamples frames' worth; a longer stream fails.
  void LoadFLAC(ZStream& stream, int32_t maxSamples);
  void LoadMPEG(ZStream& stream);
  // Writes the buffer as FLAC (16 bits below a bit depth of 24, else 24) at the stream's position.
  void SaveFLAC(ZStream& stream) const;
  // The most bytes a FLAC stream of channels x frames at up to 24 bits can take, whoever encoded
  // it: every sample stored verbatim with the side channel's extra bit, frames of the smallest
  // block size with the largest headers, and 8 KiB of metadata. Loaders of stored streams refuse
  // anything longer before decoding it.
  static int64_t MaxFLACStreamSize(int32_t channels, int32_t frames);

  // Level and length (ZSampleBufferLevels.cpp). With a length of at least 1, the peak becomes
  // the largest magnitude over all channels (0 without channels).
  void ComputePeak();
  // Scales every channel by level / stored peak when that peak is above 1e-20; the stored peak
  // stays as it was.
  void Normalize(float level);
  // Multiplies samples first..last (limited to the buffer, at least one sample) of every channel
  // by gain, unless gain is within 1e-10 of 1.
  void ApplyGain(float gain, int32_t first, int32_t last);
  // Drops the samples before the first one (over all channels) of magnitude threshold or more;
  // a buffer with none becomes empty.
  void TrimStart(float threshold);
  // Keeps one sample after the last one (over all channels, sample 0 never tested) of magnitude
  // threshold or more; when that is the last sample the buffer grows by a zero sample.
  void TrimEnd(float threshold);

  // Resampling (defined with the DSP library, dsp/blocks/ZSampleBufferResampling.cpp, since it
  // runs on the vector kernels). Changes the length to newLength by windowed-sinc (sinc) or
  // cubic interpolation, both at the ratio length / newLength; compensate scales the result by
  // that ratio. Rate, peak, bit depth and flags stay; the name and the chunk list go. A
  // newLength below 1 leaves the buffer empty; an empty buffer becomes silence of newLength.
  void Resample(int32_t newLength, bool sinc, bool compensate);
  // Resamples to the length that keeps the duration at the new rate and takes the rate, unless
  // both rates round to the same integer or the buffer is empty. Throws "Invalid sample rate."
  // (0) for a rate that is not a positive number or that would need more than 2^31 - 1 samples.
  void ResampleToRate(double rate, bool sinc, bool compensate);
  // Renders count samples from offset into this buffer's channels, read from source at position,
  // position + step, ... (destination channel j reads source channel j modulo its count) with the
  // 4-point cubic reader, times gain; samples past the source's last one are 0. The caller keeps
  // offset + count within this buffer. Returns the position after the last sample.
  double RenderFrom(int32_t offset, int32_t count, const ZSampleBuffer& source, double position,
                    double step, float gain);

  float* GetChannel(int32_t channel) const { return channels_[channel]; }
  int32_t GetChannelCount() const { return channelCount_; }
  int32_t GetLength() const { return length_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetReservedMaximum() const { return reservedMaximum_; }
  double GetSampleRate() const { return sampleRate_; }
  void SetSampleRate(double rate) { sampleRate_ = rate; }
  float GetPeak() const { return peak_; }
  void SetPeak(float peak) { peak_ = peak; }
  int32_t GetBitDepth() const { return bitDepth_; }
  void SetBitDepth(int32_t bits) { bitDepth_ = bits; }
  bool IsFloatSource() const { return (flags_ & kFloatSource) != 0; }
  void SetFloatSource(bool isFloat);
  bool IsExternal() const { return (flags_ & kExternal) != 0; }
  bool IsShortened() const { return shortened_ != 0; }
  void SetShortened(bool shortened) { shortened_ = shortened ? 1 : 0; }
  const ZString& GetName() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }
  // Extra chunks of the WAV file the buffer came from; null when none were read.
  ZAudioChunkList* GetChunkList() const { return chunkList_.get(); }
  void SetChunkList(std::unique_ptr<ZAudioChunkList> list);
  int32_t GetReadyWord() const { return ready_.load(std::memory_order_acquire); }

 private:
  void FreeBlock(int32_t channel) noexcept;
  void ResizeBlock(int32_t channel, int32_t length);
  void ZeroGuards(int32_t channel);
  void EmptyPointerArrays();
  // Frees this buffer's memory and takes over the channels of from (which is left empty).
  void TakeChannels(ZSampleBuffer& from);

  std::atomic<int32_t> ready_{1};
  ZAlignedSmallArray<float*, 2> channels_;
  ZAlignedSmallArray<void*, 2> blocks_;
  int32_t length_ = 0;
  double sampleRate_ = 48000.0;
  int32_t channelCount_ = 0;
  float peak_ = 0.0f;
  int32_t capacity_ = 0;
  int32_t reservedMaximum_ = 0;
  std::unique_ptr<ZAudioChunkList> chunkList_;
  int32_t bitDepth_ = 32;
  uint8_t shortened_ = 0;
  uint8_t flags_ = kFloatSource;
  ZString name_;
};
