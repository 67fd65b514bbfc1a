#include "widgets/dialogs/ZFileDialogs.h"

#include "core/ZException.h"
#include "core/ZPath.h"
#include "core/ZStringFormatter.h"
#include "io/ZFileTypeList.h"
#include "io/audio/ZSampleBuffer.h"
#include "widgets/dialogs/ZFileDialog.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/files/ZFileSelector.h"

namespace {

constexpr int32_t kMessageFlags = 24;

void AppendText(std::u16string& out, const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) out.push_back(text[i]);
}

// The folder and name the window ended with, or empty when it was not accepted.
ZString RunFileDialog(ZFileDialog& dialog) {
  if (dialog.ShowModal() != ZFileDialog::kOkResult) return {};
  return CombinePath(dialog.GetFolder(), dialog.GetFileName());
}

}  // namespace

std::u16string BuildSystemFilterText(const ZFileTypeList* filters) {
  std::u16string text;
  if (filters == nullptr) {
    text.append(u"All files");
    text.push_back(0);
    text.append(u"*.*");
    text.push_back(0);
  } else {
    for (int32_t i = 0; i < filters->Count(); ++i) {
      const ZFileTypeEntry& entry = (*filters)[i];
      AppendText(text, entry.GetName());
      text.push_back(0);
      const ZStringArray& extensions = entry.GetExtensions();
      if (extensions.Count() == 0) continue;
      for (int32_t e = 0; e < extensions.Count(); ++e) {
        if (e > 0) text.push_back(u';');
        text.append(u"*.");
        AppendText(text, extensions[e]);
      }
      text.push_back(0);
    }
  }
  text.push_back(0);
  return text;
}

ZString ShowSystemFileDialog(ZControl& parent, bool save, const ZString& title,
                             const ZFileTypeList* filters) {
  ZFileDialog dialog(parent, ZString("SystemDialog"), save ? 1 : 0, title, filters, ZString(),
                     ZFileSelector::kDescribedOptions);
  return RunFileDialog(dialog);
}

bool LoadAudioFileWithDialog(ZControl& parent, ZSampleBuffer& buffer, const ZString& title,
                             const ZString& name, ZString* pathOut, const ZString& rootFolder) {
  const ZString windowTitle = title.IsEmpty() ? ZString("Load audio file") : title;
  const ZString windowName = name.IsEmpty() ? ZString("LoadAudio") : name;
  ZString full;
  {
    ZFileDialog dialog(parent, windowName, 0, windowTitle, &ZFileTypeList::GetAudioFiles(),
                       rootFolder, ZFileSelector::kDescribedOptions);
    full = RunFileDialog(dialog);
  }
  if (full.IsEmpty()) return false;
  if (pathOut != nullptr) *pathOut = full;
  try {
    buffer.LoadAudioFile(full);
  } catch (const ZException&) {
    const ZString message =
        ZStringFormatter(ZString("Error loading file \"{0}\".")).AppendString(full).GetOutput();
    ZMessageDialog::ShowError(&parent, ZCaptionRef::FromString(message, kMessageFlags));
    return false;
  }
  buffer.SetName(full);
  return true;
}
