#include "views/shapes/ZAudioFilePrompt.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "gui/ZMessageBoxes.h"
#include "views/graph/ZFileChooser.h"

namespace {

void ShowGeneratorMessage(ZControl& parent, const ZString& message) {
  if (ZMessageBoxes* boxes = ZMessageBoxes::Installed()) boxes->ShowError(&parent, message);
}

}  // namespace

bool AskAudioFileForAnalysis(ZControl& parent, const ZString& title, ZString& path) {
  ZFileRequest request;
  request.name = ZString("AudioFileAnalysis");
  request.title = title;
  request.filterName = ZString("Audio files");
  request.filterExtensions = ZString("wav;aif;aiff;flac;mp3");
  request.settingsKey = ZString("AudioFileAnalysis");
  return ZFileChooser::Ask(&parent, request, path);
}

void ShowAudioFileLoadError(ZControl& parent, const ZString& path) {
  ShowGeneratorMessage(parent,
                       ZStringFormatter(ZString("Error loading file \"{0}\".")).AppendString(path).GetOutput());
}

void ShowGeneratorError(ZControl& parent, const ZException& exception) {
  ShowGeneratorMessage(parent, exception.GetMessage());
}
