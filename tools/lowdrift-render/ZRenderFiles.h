#pragma once
// The files a render reads and writes. Every write goes to a temporary file next to its target
// that replaces the target only once it is whole, so a failed write leaves the target as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ZSampleBuffer;
class ZStream;

// Reads a WAV, AIFF or FLAC file. Throws ZException naming the file when it cannot be read.
void ZLoadInputFile(const std::string& path, ZSampleBuffer& buffer);

// The bytes of a file of at most maxBytes. Throws ZException naming the file when it cannot be
// read or is larger.
std::vector<char> ZReadWholeFile(const std::string& path, int64_t maxBytes);

// Throws ZException when writing the output would replace the input: the same path, or
// another name of the same file.
void ZRefuseOverwritingInput(const std::string& inputPath, const std::string& outputPath);

// Throws ZException for the first path a render could not write: one that names a folder, or
// whose folder does not exist. Empty paths are skipped.
void ZCheckOutputPaths(const std::vector<std::string>& paths);

void ZWriteFileSafely(const std::string& path, const std::function<void(ZStream&)>& write);

// FLAC for a path ending in ".flac", else WAV, in the layout that keeps the buffer's source
// format (ZWAVFormatFor).
void ZSaveAudioFile(const std::string& path, const ZSampleBuffer& buffer);
