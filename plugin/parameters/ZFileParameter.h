#pragma once
// ZFileParameter: a parameter that holds a file path. Form 0 is a plain path, form 1 a path
// relative to a base folder, form 2 a file chosen from the list of files in the path's folder:
// that form is a stepped, automatable parameter whose normalised value picks entry
// round((n - 1) x) of the sorted list.
//
// Paths from documents are outside input: in the folder-list form a loaded path that would lead
// outside the base folder (a custom path, "..", an absolute path elsewhere) is refused and the
// path emptied, so a document can never make the parameter list or read another folder.
//
// Threads: the list lock guards the file list, the listed folder and the current index against
// the host thread (automation through SetNormalized) and the main thread; listing a folder
// happens inside the lock.

#include <cstdint>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZString.h"
#include "plugin/parameters/ZParameter.h"

class ZFileTypeList;

class ZFileParameter : public ZParameter {
 public:
  static constexpr int32_t kKindFile = 6;
  // Form bits.
  static constexpr uint8_t kPathWithSelect = 0x01;
  static constexpr uint8_t kFolderList = 0x02;

  ZFileParameter() = default;

  // Registers the parameter, applied at once; form 1 or 2 (anything else is form 0); the
  // current index -1; only the folder-list form is listed for hosts.
  static void Setup(ZFileParameter& parameter, ZParameterOwner* owner, const ZString& name,
                    const ZString& key, const ZString& helpText, const ZString& path,
                    int32_t form, const ZFileTypeList* listSettings);

  int32_t GetKind() const override { return kKindFile; }
  // Form 2: under the list lock the list is refreshed, then entry rint((n - 1) x) becomes the
  // current file (nothing changes without files); posts the change either way. True when the
  // path changed. Other forms: false.
  bool SetNormalized(double normalized) override;
  // Form 2: current index / (n - 1), 0 with fewer than two files; other forms 0.
  double GetNormalized() const override;
  int32_t GetStepCount() const override;
  // The file title of the path.
  ZString GetValueText() const override;
  // Form 2: the title of the entry the position picks, "Undefined" without files.
  ZString NormalizedToText(double normalized) const override;
  // The path under the key; form 2 with a custom path also key + "CustomPath" = 1.
  void Serialize(const ZStoreContext& context, bool generic) override;

  // MakeAbsolutePath(CombinePath(custom path ? "" : base folder, path)).
  ZString GetFullPath() const;
  // Whether the full path lies in the base folder (or is it).
  bool IsInsideBaseFolder() const;
  // Form 2, under the list lock: lists the full path's folder again when the full path changed
  // (case ignored), and finds the path's file in it (index 0 when it is not there).
  void RefreshFileList();

  ZString GetPath() const;
  void SetPath(const ZString& path);
  int32_t GetCurrentIndex() const;
  int32_t GetFileCount() const;
  ZString GetFileName(int32_t index) const;

  uint8_t Form = 0;
  // The folder relative paths start from.
  ZString BaseFolder;
  // The path is absolute and does not start at the base folder (form 2 only).
  bool CustomPath = false;
  // The file types the list takes (not owned; null: every file).
  const ZFileTypeList* ListSettings = nullptr;

 protected:
  // The file at entry index of the list became the current one; the base makes it the path.
  // [under the list lock] false refuses the file: the current index and the path stay.
  virtual bool TakeFile(int32_t index);
  const std::vector<ZString>& FileNames() const noexcept { return files_; }
  ZCriticalSection& ListLock() const noexcept { return listLock_; }
  // rint((n - 1) x) for n files; -1 without files.
  int32_t IndexOf(double normalized) const noexcept;

 private:
  // The list follows the path from const readers too: the lock and the list are mutable.
  void RefreshFileListLocked() const;

  ZString path_;
  mutable ZCriticalSection listLock_;
  mutable ZString listedFolder_;
  mutable std::vector<ZString> files_;
  mutable int32_t currentIndex_ = -1;
};
