#pragma once

// The two calls that ask the user for a file: ShowSystemFileDialog, the program's standard open
// and save dialog (on this system the framework's own file window), and
// LoadAudioFileWithDialog, which asks for an audio file and loads it into a sample buffer.
//
// Threads: [main thread] both; each blocks in a modal loop.

#include <string>

#include "core/ZString.h"

class ZControl;
class ZFileTypeList;
class ZSampleBuffer;

// The full path chosen, empty when the window was cancelled. Without filters every file shows.
ZString ShowSystemFileDialog(ZControl& parent, bool save, const ZString& title,
                             const ZFileTypeList* filters);

// The filter text of a standard dialog: per entry its name and its patterns ("*.wav;*.aif"),
// each ended by a zero, then one more zero; without filters "All files" and "*.*".
std::u16string BuildSystemFilterText(const ZFileTypeList* filters);

// True when a file was chosen and loaded; the buffer's name then is the full path. A loader
// failure shows "Error loading file "{0}"." and gives false; pathOut (when given) holds the
// chosen path even then. Cancel leaves the buffer and pathOut as they were. Empty title and
// name become "Load audio file" and "LoadAudio".
bool LoadAudioFileWithDialog(ZControl& parent, ZSampleBuffer& buffer, const ZString& title,
                             const ZString& name, ZString* pathOut, const ZString& rootFolder);
