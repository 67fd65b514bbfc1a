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
// Threads: the list lock guards the path, the file list, the listed folder and the current index.
// Folders are listed only by RefreshFileList (main thread or a worker), outside the lock, and the
// new list is swapped in under it. Automation (SetNormalized, on whatever thread the host sends
// it, the audio thread included) only tries the lock and picks from the cached list; a position
// that finds the lock busy is kept and applied by ApplyPendingPosition, which the parameter's
// own posted change runs on the next GUI tick. GetNormalized and GetStepCount read atomics.

#include <atomic>
#include <cstdint>
#include <functional>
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
  // Set by the owner: the plain form is an inline field.
  static constexpr uint8_t kInlineField = 0x04;

  ZFileParameter();

  // Registers the parameter, applied at once; form 1 or 2 (anything else is form 0); the
  // current index -1; only the folder-list form is listed for hosts.
  static void Setup(ZFileParameter& parameter, ZParameterOwner* owner, const ZString& name,
                    const ZString& key, const ZString& helpText, const ZString& path,
                    int32_t form, const ZFileTypeList* listSettings);

  int32_t GetKind() const override { return kKindFile; }
  // Form 2: entry rint((n - 1) x) of the cached list becomes the current file (nothing changes
  // without files); a busy list keeps the position for the next GUI tick. Posts the change
  // either way. True when the path changed. Other forms: false.
  bool SetNormalized(double normalized) override;
  // Form 2: current index / (n - 1), 0 with fewer than two files; other forms 0.
  double GetNormalized() const override;
  int32_t GetStepCount() const override;
  // The file title of the path; form 2 without files, "Undefined".
  ZString GetValueText() const override;
  // Form 2: the title of the cached list's entry the position picks, "Undefined" without files.
  ZString NormalizedToText(double normalized) const override;
  // Form 2: the position of the first listed file whose title is text (ignoring case), or 0
  // for "Undefined" without files; other texts and forms are refused.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;
  // The path under the key; form 2 with a custom path also key + "CustomPath" = 1.
  void Serialize(const ZStoreContext& context, bool generic) override;

  // MakeAbsolutePath(CombinePath(custom path ? "" : base folder, path)).
  ZString GetFullPath() const;
  // Whether the full path lies in the base folder (or is it); names compare exactly.
  bool IsInsideBaseFolder() const;
  // Whether the absolute path is folder or lies in it: whole names, compared exactly.
  static bool IsInsideFolder(const ZString& path, const ZString& folder);
  // Form 2 [main thread or a worker]: lists the full path's folder again when the full path
  // changed, and finds the path's file in it (index 0 when it is not there).
  void RefreshFileList();
  // [main thread] RefreshFileList, then the position automation left pending, if any.
  void ApplyPendingPosition();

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
  // Above 0: the editor control's width.
  int32_t ControlWidth = 0;
  // Set by the owner: accepts or rejects a path dropped on the parameter's controls (empty:
  // every existing path).
  std::function<bool(const ZString&)> PathValidator;

 protected:
  // The file at entry index of the list became the current one; the base makes it the path.
  // [under the list lock] false refuses the file: the current index and the path stay.
  virtual bool TakeFile(int32_t index);
  const std::vector<ZString>& FileNames() const noexcept { return files_; }
  ZCriticalSection& ListLock() const noexcept { return listLock_; }
  // rint((n - 1) x) for n files; -1 without files.
  int32_t IndexOf(double normalized) const noexcept;

 private:
  void OnChangePostedToSelf(ZParameterEvent* event);
  // [under the list lock] The atomics follow the list and the index.
  void PublishPosition() noexcept;

  ZString path_;
  mutable ZCriticalSection listLock_;
  ZString listedFolder_;
  std::vector<ZString> files_;
  int32_t currentIndex_ = -1;
  std::atomic<double> normalized_{0.0};
  std::atomic<int32_t> fileCount_{0};
  // NaN: nothing pending.
  std::atomic<double> pendingPosition_;
};
