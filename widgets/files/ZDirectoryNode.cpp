#include "widgets/files/ZDirectoryNode.h"

#include <cmath>
#include <exception>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZPath.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZStyleNames.h"
#include "io/ZXMLItem.h"
#include "widgets/files/ZFileIcons.h"

namespace {

// An optional '-' and decimal digits in an 8-bit accumulator, so "300" wraps to 44.
int8_t PriorityFromText(const ZString& text) {
  int32_t at = 0;
  const bool negative = text.Length() > 0 && text[0] == u'-';
  if (negative) at = 1;
  uint8_t value = 0;
  for (; at < text.Length() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = static_cast<uint8_t>(value * 10 + (text[at] - u'0'));
  }
  if (negative) value = static_cast<uint8_t>(-value);
  return static_cast<int8_t>(value);
}

int8_t PriorityOf(const ZVariant& value) {
  switch (value.GetType()) {
    case ZVariant::kText: return PriorityFromText(value.GetText().ToString());
    case ZVariant::kInt8: return static_cast<int8_t>(value.GetInt());
    case ZVariant::kInt16:
    case ZVariant::kInt32:
    case ZVariant::kInt64: return value.GetInt64() != 0 ? 1 : 0;
    case ZVariant::kFloat:
    case ZVariant::kDouble: return std::fabs(value.GetDouble()) >= 1e-10 ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

ZDirectoryNode::ZDirectoryNode(const ZString& path, bool listFiles, bool loadSettings,
                               int8_t rootPriority)
    : name(path), priority(rootPriority), rootPath(path) {
  flags = kNewNodeFlags;
  options = static_cast<uint8_t>((listFiles ? kListFiles : 0) | (loadSettings ? kLoadSettings : 0));
}

ZDirectoryNode::ZDirectoryNode(const ZString& parentPath, uint8_t nodeOptions,
                               const ZFile::DirectoryEntry& entry)
    : name(entry.name), isDirectory(entry.folder), isFullPath(entry.fullPath),
      priority(entry.specialFolder ? 1 : 0), options(nodeOptions) {
  flags = kNewNodeFlags;
  displayText = isFullPath ? ZFile::GetFileName(name) : name;
  // A mount point such as "/" has no last component.
  if (displayText.IsEmpty()) displayText = name;
  if ((options & kLoadSettings) == 0) return;
  const ZString fullPath = CombinePath(parentPath, name);
  icon = ZFileIcons::GetFileIcon(fullPath);
  if (!isDirectory) return;
  const Settings settings = LoadSettings(fullPath);
  fontIndex = settings.fontIndex;
  if (!entry.specialFolder) priority = settings.priority;
}

ZDirectoryNode::Settings ZDirectoryNode::ReadSettings(ZXMLItem& root) {
  Settings settings;
  if (root.HasAttribute(ZXMLKey("font"))) {
    const ZVariant& font = root.GetAttribute();
    settings.fontIndex = font.GetType() == ZVariant::kText
                             ? ZDescriptionReader::IndexOfName(font.GetText().ToString(),
                                                               kStyleFontAndColorNames, 0)
                             : 0;
  }
  if (root.HasAttribute(ZXMLKey("priority"))) settings.priority = PriorityOf(root.GetAttribute());
  return settings;
}

ZDirectoryNode::Settings ZDirectoryNode::LoadSettings(const ZString& folder) {
  const ZString path = CombinePath(folder, ZString(".dirsettings"));
  if (!DirectoryExists(folder) || !FileIsRegular(path)) return {};
  try {
    ZFileStream stream(path, ZFileStream::kRead);
    ZXMLItem document;
    document.LoadFromStream(stream);
    return ReadSettings(document);
  } catch (const ZException&) {
    return {};
  } catch (const std::exception&) {
    ZReportSystemException(ZString("Load directory settings"));
    return {};
  }
}

bool ZDirectoryNode::SortsBefore(const ZDirectoryNode& a, const ZDirectoryNode& b) {
  if (a.priority != b.priority) return a.priority < b.priority;
  if (a.isDirectory != b.isDirectory) return !a.isDirectory;
  return ZString::CompareNaturalStrings(a.name, b.name) < 0;
}

void ZDirectoryNode::Rescan() {
  if (!isDirectory) return;
  const ZString path = GetPath();
  try {
    {
      ZFile::DirectoryIterator folders(path, true, false, nullptr);
      ZFile::DirectoryEntry entry;
      while (folders.Next(entry)) {
        if (!ZFile::IsHiddenEntry(path, entry.name))
          AddChild(std::make_unique<ZDirectoryNode>(path, options, entry));
        entry = {};
      }
    }
    if ((options & kListFiles) != 0 && !path.IsEmpty()) {
      ZFile::DirectoryIterator files(path, false, true, nullptr);
      ZFile::DirectoryEntry entry;
      while (files.Next(entry)) {
        AddChild(std::make_unique<ZDirectoryNode>(path, options, entry));
        entry = {};
      }
    }
  } catch (const ZException&) {
    return;  // what was listed stays, in listing order
  }
  SortChildren([](const ZTreeItem& a, const ZTreeItem& b) {
    return SortsBefore(static_cast<const ZDirectoryNode&>(a), static_cast<const ZDirectoryNode&>(b));
  });
}

void ZDirectoryNode::EnsureScanned() {
  if ((scanFlags & kScanned) != 0) return;
  scanFlags = static_cast<uint8_t>(scanFlags | kScanned);
  Rescan();
}

void ZDirectoryNode::Forget() noexcept {
  ClearChildren();
  scanFlags = static_cast<uint8_t>(scanFlags & ~kScanned);
}

void ZDirectoryNode::Refresh() {
  SetCheckState(0);
  Set(kItemOpen, false);
  Forget();
  EnsureScanned();
}

bool ZDirectoryNode::IsLeaf() {
  if ((scanFlags & kScanned) != 0) return !HasChildren();
  if ((scanFlags & kProbed) != 0) return (scanFlags & kNoSubfolder) != 0;
  if (!isDirectory) return false;
  scanFlags = static_cast<uint8_t>(scanFlags | kProbed | kNoSubfolder);
  const ZString path = GetPath();
  try {
    ZFile::DirectoryIterator folders(path, true, false, nullptr);
    ZFile::DirectoryEntry entry;
    while (folders.Next(entry)) {
      if (!ZFile::IsHiddenEntry(path, entry.name)) {
        scanFlags = static_cast<uint8_t>(scanFlags & ~kNoSubfolder);
        break;
      }
      entry = {};
    }
  } catch (const ZException&) {
    // Not listable: it shows an expander, and opening it finds nothing.
    scanFlags = static_cast<uint8_t>(scanFlags & ~kNoSubfolder);
  }
  return (scanFlags & kNoSubfolder) != 0;
}

ZString ZDirectoryNode::GetRelativePath() const {
  if (Parent() == nullptr) return ZString();
  ZString text = name;
  for (const ZDirectoryNode* up = Parent(); up->Parent() != nullptr; up = up->Parent()) {
    text = CombinePath(up->name, text);
  }
  return text;
}

ZString ZDirectoryNode::GetPath() const {
  const ZDirectoryNode* root = this;
  while (root->Parent() != nullptr) root = root->Parent();
  if (root == this) return rootPath;
  return CombinePath(root->rootPath, GetRelativePath());
}

int32_t ZDirectoryNode::FindChild(const ZString& childName) const noexcept {
  for (int32_t i = 0; i < ChildCount(); ++i) {
    if (Child(i)->name == childName) return i;
  }
  return -1;
}

ZCaptionRef ZDirectoryNode::MakeCaption() const {
  ZCaptionRef caption = ZCaptionRef::FromString(displayText, 24);
  ZCaption& made = caption.Modify();
  if (icon != nullptr) made.SetBitmap(icon);
  if (fontIndex != -1) made.FontIndex = fontIndex;
  return caption;
}
