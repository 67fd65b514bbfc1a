#pragma once

// ZFile: static operations on files and folders: size and time stamps, deleting, creating,
// renaming and removing, copying; folder listing and tree walks; starting programs and opening
// documents, web pages and mail. Paths are in the normal form of core/ZPath.h. Every failure is
// a ZException in the file-error form of core/ZFileError.h.

#include <cstdint>
#include <functional>

#include "core/ZDateTime.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "platform/FileSystem_linux.h"

class ZFileTypeList;
class ZStream;

class ZFile {
 public:
  // Path text.
  // The name after the last '\' (else after the last '/'), or the whole path.
  static ZString GetFileName(const ZString& path);
  // The text after the name's last '.', or empty.
  static ZString GetExtension(const ZString& path);

  // File operations.
  // The size in bytes; -1 when the file cannot be opened as a file stream.
  static int64_t GetFileSize(const ZString& path);
  // Times in UTC, microseconds 0; null records are skipped. Creation is the birth time where the
  // file system keeps one, else the last status change.
  static void GetFileTimes(const ZString& path, ZDateTime* creation, ZDateTime* lastWrite,
                           ZDateTime* lastAccess);
  static void DeleteFile(const ZString& path);
  // One folder, unless it exists.
  static void CreateDirectory(const ZString& path);
  // Fails when the new path exists; equal paths (accents folded) do nothing.
  static void RenameFile(const ZString& oldPath, const ZString& newPath);
  // One empty folder.
  static void RemoveDirectory(const ZString& path);
  // Copies into a temporary file next to the destination and renames it over the destination
  // once the whole source is copied, so a failed copy leaves the old destination as it was.
  // Times and permissions are not copied.
  static void CopyFile(const ZString& source, const ZString& destination);
  // Hands write a new file made exclusively next to path, then renames it over path once write
  // returned and the bytes are flushed, so that a failure leaves the old file as it was.
  // Throws, writing nothing, when path is not replaceable (below).
  static void ReplaceFile(const ZString& path, const std::function<void(ZStream&)>& write);
  // Whether a replace may take path: nothing there yet, a regular file, or a link (replaced as
  // a link, its target left alone). A device, a pipe or a folder is no file to replace: the
  // rename would put a regular file in its place.
  static bool IsReplaceable(const ZString& path);

  // Listing.
  struct DirectoryEntry {
    // For a file or folder the bare name; for a drive (mount point) its path; for a personal
    // folder its full path.
    ZString name;
    uint8_t folder = 0;
    uint8_t fullPath = 0;
    uint8_t specialFolder = 0;
    // Set only by the tree walks: the entry is a symbolic link.
    bool link = false;
  };

  // One listing in progress: construct, call Next until false, destroy.
  class DirectoryIterator {
   public:
    // An empty folder path with folders included lists the mount points, then the profile,
    // desktop, documents and downloads folders. The filter applies to files only. Throws "Could
    // not access path "{0}" to get file list." when the folder is not accessible.
    DirectoryIterator(const ZString& folder, bool includeFolders, bool includeFiles,
                      const ZFileTypeList* filter);
    DirectoryIterator(const DirectoryIterator&) = delete;
    DirectoryIterator& operator=(const DirectoryIterator&) = delete;

    // Fills the entry's name and the flags that apply (the caller starts with all flags 0).
    bool Next(DirectoryEntry& entry);

   private:
    ZString folder_;
    bool includeFolders_;
    bool includeFiles_;
    const ZFileTypeList* filter_;
    platform::DirectoryReader reader_;
    std::vector<std::string> drives_;
    size_t nextDrive_ = 0;
    int32_t personalFolder_ = -1;  // the next personal folder, -1 when none follow
  };

  // Whether the listing may enter a folder; refusing it skips the folder and all below it.
  using FolderCallback = std::function<bool(const ZString& folder)>;

  // Appends the entries' paths, relative to the prefix, to out; recursing descends into every
  // sub-folder. Never throws: listing stops quietly at the first failure, keeping what it found.
  static void GetFileListRecursed(bool includeFolders, bool includeFiles, const ZString& folder,
                                  const ZString& prefix, bool recurse, ZStringArray& out,
                                  const ZFileTypeList* filter, const FolderCallback& callback);
  // Lists a folder (or checks one file) with the results relative to the base (absolute when it
  // is empty), and sorts the whole array in natural order.
  static void GetFileList(bool includeFolders, bool includeFiles, const ZString& base,
                          const ZString& folder, bool recurse, ZStringArray& out,
                          const ZFileTypeList* filter, const FolderCallback& callback);
  // The path relative to the base ("../b/c" for "/a/b/c" from "/a/x"); empty when the two are
  // equal; the path itself when they share nothing. Parts compare exactly.
  static ZString MakeRelativePath(const ZString& path, const ZString& base);
  // "/" and the mount points of real file systems.
  static void GetDrives(ZStringArray& out);
  // Dot files are hidden; false for any name in a folder text shorter than two units.
  static bool IsHiddenEntry(const ZString& folder, const ZString& name);

  // Tree walks. The callback gets (path, value, the entry is a folder); every folder reaches it
  // after everything inside it. Symbolic links are reported as files and never followed, so a
  // walk stays inside the tree it was given.
  using WalkCallback = std::function<void(const ZString& path, intptr_t value, bool folder)>;
  static void ForEachFileRecursive(const ZString& path, const WalkCallback& callback,
                                   intptr_t value, bool skipTop);
  // Deletes the file, or the folder with everything in it. The first failure stops the walk.
  static void DeleteFolderRecursive(const ZString& path);

  // Starting programs.
  // Starts the file as a program with each argument as one argv entry (no shell, no quoting);
  // when that fails and no arguments are given, opens the file as a document with the desktop's
  // opener. With wait, returns the program's exit code; otherwise 0. A non-empty folder becomes
  // the process's current folder first, and stays so. Throws "Could not execute file "{0}".".
  static int32_t Execute(const ZString& file, const ZStringArray* arguments,
                         const ZString& folder, bool wait, bool throughShell);
  // Opens an http or https address in the browser; anything else is refused. Never throws.
  static void ExecuteWWW(const ZString& address);
  // Shows an existing folder in the desktop's file browser: the folder alone goes to the opener
  // as one argument, never through a shell; anything else is ignored. Never throws.
  static void ShowFolder(const ZString& folder);
  // Opens a mail to the address, with the subject when not empty. Never throws.
  static void ExecuteMail(const ZString& address, const ZString& subject);
};
