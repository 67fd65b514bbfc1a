#include "tools/lowdrift-render/ZRenderFiles.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/ZException.h"
#include "io/ZFile.h"
#include "core/ZFileStream.h"
#include "io/audio/ZSampleBuffer.h"
#include "platform/FileSystem_linux.h"
#include "tools/lowdrift-render/ZRenderError.h"
#include "tools/lowdrift-render/ZWAVWriter.h"

namespace {

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const size_t length = std::strlen(suffix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - length + i])) != suffix[i])
      return false;
  }
  return true;
}

}  // namespace

void ZRefuseOverwritingInput(const std::string& inputPath, const std::string& outputPath) {
  namespace fs = std::filesystem;
  std::error_code error;
  bool same = fs::equivalent(inputPath, outputPath, error);
  if (!same) {
    // An output that does not exist yet may still name the input's path another way.
    std::error_code inputError;
    std::error_code outputError;
    const fs::path input = fs::weakly_canonical(inputPath, inputError);
    const fs::path output = fs::weakly_canonical(outputPath, outputError);
    same = !inputError && !outputError && input == output;
  }
  if (same)
    ThrowRenderError("The output " + outputPath + " is the input: rendering into it would "
                     "overwrite it. Name another output file.");
}

void ZLoadInputFile(const std::string& path, ZSampleBuffer& buffer) {
  try {
    buffer.LoadAudioFile(ZString::FromUtf8(path));
  } catch (const ZException& e) {
    ThrowRenderError("The input " + path + " could not be read: " + e.GetMessage().ToUtf8());
  }
  if (buffer.GetLength() < 1 || buffer.GetChannelCount() < 1)
    ThrowRenderError("The input " + path + " holds no audio.");
}

std::vector<char> ZReadWholeFile(const std::string& path, int64_t maxBytes) {
  try {
    ZFileStream stream(ZString::FromUtf8(path), ZFileStream::kRead);
    if (stream.GetSize() > maxBytes) ThrowRenderError("The file " + path + " is too large.");
    std::vector<char> bytes(static_cast<size_t>(stream.GetSize()));
    if (stream.Read(bytes.data(), static_cast<int64_t>(bytes.size())) !=
        static_cast<int64_t>(bytes.size()))
      ThrowRenderError("The file " + path + " could not be read whole.");
    return bytes;
  } catch (const ZException& e) {
    ThrowRenderError(e.GetMessage().ToUtf8());
  }
}

void ZCheckOutputPaths(const std::vector<std::string>& paths) {
  namespace fs = std::filesystem;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    if (platform::GetFileKind(path) == platform::FileKind::kDirectory)
      ThrowRenderError("The output " + path + " is a folder. Name a file.");
    // A device or a pipe would be replaced by the written file, not written into.
    if (!ZFile::IsReplaceable(ZString::FromUtf8(path)))
      ThrowRenderError("The output " + path + " is not a regular file. Name a file.");
    const fs::path parent = fs::path(path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (platform::GetFileKind(folder) != platform::FileKind::kDirectory)
      ThrowRenderError("The output " + path + " cannot be written: there is no folder " + folder +
                       ".");
  }
}

void ZWriteFileSafely(const std::string& path, const std::function<void(ZStream&)>& write) {
  try {
    ZFile::ReplaceFile(ZString::FromUtf8(path), write);
  } catch (const ZException& e) {
    ThrowRenderError("The file " + path + " could not be written: " + e.GetMessage().ToUtf8());
  }
}

void ZSaveAudioFile(const std::string& path, const ZSampleBuffer& buffer) {
  if (EndsWithNoCase(path, ".flac")) {
    ZWriteFileSafely(path, [&](ZStream& stream) { buffer.SaveFLAC(stream); });
  } else {
    ZWriteFileSafely(path,
                     [&](ZStream& stream) { ZWriteWAV(stream, buffer, ZWAVFormatFor(buffer)); });
  }
}
