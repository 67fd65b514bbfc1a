// Loading an audio file by path: the reader is chosen by the extension; a file with any other
// extension is tried with each reader in turn.

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "core/ZFileStream.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr int32_t kNoSampleLimit = 2147483647;

bool StartsWith(const ZString& extension, const ZString& prefix) {
  return extension.Length() >= prefix.Length() &&
         extension.CompareNoCase(0, prefix, 0, prefix.Length()) == 0;
}

bool Is(const ZString& extension, const ZString& name) {
  return extension.Length() == name.Length() && StartsWith(extension, name);
}

}  // namespace

void ZSampleBuffer::LoadFLACFile(const ZString& path, int32_t maxSamples) {
  ZFileStream stream(path, ZFileStream::kRead);
  LoadFLAC(stream, maxSamples);
}

void ZSampleBuffer::LoadMPEGFile(const ZString& path) {
  ZFileStream stream(path, ZFileStream::kRead);
  LoadMPEG(stream);
}

void ZSampleBuffer::LoadAudioFile(const ZString& path) {
  const ZString extension = detail::PathExtension(path);
  if (Is(extension, "wav")) return LoadWAVFile(path);
  if (StartsWith(extension, "aif")) return LoadAIFFFile(path);
  if (Is(extension, "zaf")) return LoadZAFFile(path);
  if (Is(extension, "flac")) return LoadFLACFile(path, kNoSampleLimit);
  if (Is(extension, "mp3")) return LoadMPEGFile(path);

  bool loaded = false;
  const auto attempt = [&](auto&& load) {
    if (loaded) return;
    try {
      load();
      loaded = true;
    } catch (const ZException&) {
      // On to the next reader.
    }
  };
  attempt([&] { LoadWAVFile(path); });
  attempt([&] { LoadAIFFFile(path); });
  attempt([&] { LoadZAFFile(path); });
  attempt([&] { LoadFLACFile(path, kNoSampleLimit); });
  if (!loaded && (Is(extension, "mpg") || Is(extension, "mpeg")))
    attempt([&] { LoadMPEGFile(path); });
  if (!loaded)
    throw ZException::FromFormatter(
        ZString(), ZStringFormatter("Unknown audio format {0}.").AppendString(path),
        ZException::kGeneral);
  if (length_ < 1) throw ZException(ZString(), ZString("Empty audio file."), ZException::kGeneral);
}
