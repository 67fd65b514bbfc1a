#include "io/ZFileTypeList.h"

#include <memory>

#include "core/ZPath.h"

namespace {

// The library's lists live until it is unloaded.
class SingleEntryList : public ZFileTypeList {
 public:
  SingleEntryList(const ZString& name, const ZString& extensions) { Add(name, extensions); }
};

}  // namespace

ZFileTypeEntry::ZFileTypeEntry(const ZString& name, const ZString& extensions) : name_(name) {
  if (extensions.IsEmpty()) return;
  extensions.Split(u';', extensions_, ZString());
  extensions_.Sort();
}

void ZFileTypeList::Add(const ZString& name, const ZString& extensions) {
  auto entry = std::make_unique<ZFileTypeEntry>(name, extensions);
  entries_.Push(entry.get());
  entry.release();
}

bool ZFileTypeList::Accepts(const ZString& path) const {
  const ZString extension = detail::PathExtension(path);
  for (const ZFileTypeEntry* entry : entries_) {
    const ZStringArray& extensions = entry->GetExtensions();
    if (extensions.Count() == 0 ||
        extensions.FindSorted(0, extensions.Count() - 1, extension) >= 0)
      return true;
  }
  return false;
}

const ZFileTypeList& ZFileTypeList::GetAudioFiles() {
  static const SingleEntryList list("Audio files", "wav;rf64;zaf;aif;aiff;mp3;flac");
  return list;
}

const ZFileTypeList& ZFileTypeList::GetImageFiles() {
  static const SingleEntryList list("Image files", "png;jpg;jpeg;tga;zimg");
  return list;
}

const ZFileTypeList& ZFileTypeList::GetTextFiles() {
  static const SingleEntryList list("Text files", "txt;rtf;doc;pdf");
  return list;
}
