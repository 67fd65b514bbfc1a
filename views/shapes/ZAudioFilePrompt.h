#pragma once
// The signal-generator windows' audio file prompt ("AudioFileAnalysis", through the installed
// file chooser) and their error boxes (through the installed message boxes).
//
// Threads: [GUI thread]

#include "core/ZString.h"

class ZControl;
class ZException;

// True with the chosen path; false when cancelled.
bool AskAudioFileForAnalysis(ZControl& parent, const ZString& title, ZString& path);
// "Error loading file "{path}"."
void ShowAudioFileLoadError(ZControl& parent, const ZString& path);
void ShowGeneratorError(ZControl& parent, const ZException& exception);
