#include "io/ZLargeResourceLibrary.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZMemoryStream.h"
#include "core/ZPath.h"
#include "core/ZStringArray.h"
#include "core/ZStringFormatter.h"
#include "core/ZThreadPool.h"
#include "core/ZZlibStream.h"
#include "io/ZBzip2Stream.h"
#include "core/ZFileStream.h"
#include "io/ZMD5Stream.h"

namespace {

constexpr int64_t kLibraryCopyPiece = 65536;
constexpr int32_t kBatchSize = 65;
// Quality 100: zlib level 9, bzip2 block size 9.
constexpr int32_t kBestCompression = 100;
// A definition compressed once more barely shrinks (it is zlib-wrapped already); more than this
// after decompression is a bomb, not a definition.
constexpr int64_t kMaxInflatedDefinition = 4 * ZLargeResourceLibrary::kMaxDefinitionSize;

const ZXMLKey kFileStart("filestart");
const ZXMLKey kFileSize("filesize");

[[noreturn]] void ThrowFormat(const ZString& format, int64_t value) {
  throw ZException::FromFormatter(ZString(), ZStringFormatter(format).AppendInt(value),
                                  ZException::kInvalidStreamContent);
}

// Copies source to target in pieces, stopping after a short one; returns the bytes copied.
int64_t CopyPieces(ZStream& source, ZStream& target, int64_t limit = INT64_MAX) {
  std::vector<uint8_t> piece(kLibraryCopyPiece);
  int64_t total = 0;
  for (;;) {
    const int64_t n = source.Read(piece.data(), kLibraryCopyPiece);
    if (n <= 0) return total;
    total += n;
    if (total > limit)
      ThrowFormat("Invalid large resource library format (incorrect definition size {0}).", total);
    target.Write(piece.data(), n);
    if (n < kLibraryCopyPiece) return total;
  }
}

// Writes the source's bytes to target as one stored blob of the archive's kind; returns the
// content length.
int64_t WriteBlob(ZStream& source, ZStream& target, uint32_t flags) {
  if ((flags & ZLargeResourceLibrary::kCompressed) == 0) return CopyPieces(source, target);
  if (flags & ZLargeResourceLibrary::kBzip2) {
    ZBzip2Stream bzip2;
    bzip2.Init(&target, true, kBestCompression);
    const int64_t n = CopyPieces(source, bzip2);
    bzip2.Finish();
    bzip2.End();
    return n;
  }
  ZZlibStream zlib;
  zlib.SetScramble((flags & ZLargeResourceLibrary::kScrambled) != 0);
  zlib.Init(&target, true, kBestCompression);
  const int64_t n = CopyPieces(source, zlib);
  zlib.Finish();
  zlib.End();
  return n;
}

void SetLocation(ZXMLItem& item, int64_t start, int64_t size) {
  item.SetAttribute(kFileStart, ZVariant(start));
  item.SetAttribute(kFileSize, ZVariant(size));
}

}  // namespace

// One entry of a parallel build: compressed on a pool thread into its own memory, then appended
// to the output under the builder's lock.
class ZLargeResourceTask : public ZTask {
 public:
  ZLargeResourceTask(ZXMLItem& item, std::unique_ptr<ZStream> source, uint32_t flags,
                     ZStream& output, ZCriticalSection& lock, int64_t archiveStart)
      : item_(item),
        source_(std::move(source)),
        flags_(flags),
        output_(output),
        lock_(lock),
        archiveStart_(archiveStart) {}

  // The run on the writer's own thread, for a task it took back from the pool's list; a
  // ZException is kept and anything else reported, as the pool does, so that the batch's other
  // tasks are still waited for.
  void RunHere() {
    try {
      Run(nullptr, nullptr);
    } catch (const ZException& exception) {
      hereError_ = exception.GetMessage();
    } catch (...) {
      ZReportSystemException("ZLargeResourceTask::RunHere");
    }
  }
  // Read once the task is idle.
  const ZString& Error() const { return hereError_.IsEmpty() ? ErrorText() : hereError_; }

  void Run(ZThreadPool*, ZThreadPoolWorker*) override {
    const int64_t size = WriteBlob(*source_, blob_, flags_);
    {
      ZLockGuard guard(lock_, true, true);
      const int64_t position = output_.GetPosition();
      blob_.Seek(0, 0);
      CopyPieces(blob_, output_);
      SetLocation(item_, position - archiveStart_, size);
    }
    source_.reset();
    blob_.Clear();
  }

 private:
  ZXMLItem& item_;
  std::unique_ptr<ZStream> source_;
  ZMemoryStream blob_;
  uint32_t flags_;
  ZStream& output_;
  ZCriticalSection& lock_;
  int64_t archiveStart_;
  ZString hereError_;
};

namespace {

// Pending tasks of a parallel build. Whatever ends the build, no task outlives it: the
// destructor waits for every task that was queued.
class TaskBatch {
 public:
  ~TaskBatch() { WaitAll(); }

  void Add(std::unique_ptr<ZLargeResourceTask> task) {
    pending_.push_back(std::move(task));
    if (static_cast<int32_t>(pending_.size()) >= kBatchSize) RunAll();
  }

  // Queues every pending task on the shared pool, waits for all and frees them. The first failure
  // is thrown once all have finished.
  void RunAll() {
    ZThreadPool& pool = ZThreadPool::Started();
    for (auto& task : pending_) {
      pool.AddTask(task.get(), 0, false);
      ++queued_;
    }
    // Rather than wait idle (on few cores a waiting thread takes a core from the workers), this
    // thread runs the tasks no worker has taken yet, from the end of the list the workers take
    // from the front of. A task a worker has taken is left to it, not cancelled: cancelled
    // before its run began, it would never run.
    for (auto task = pending_.rbegin(); task != pending_.rend(); ++task)
      if (pool.TakeBack(task->get())) (*task)->RunHere();
    WaitAll();
    ZString error;
    for (auto& task : pending_)
      if (error.IsEmpty()) error = task->Error();
    pending_.clear();
    if (!error.IsEmpty()) throw ZException(ZString(), error, ZException::kGeneral);
  }

 private:
  void WaitAll() noexcept {
    // Yielding: what is left runs on the workers, which need the processor.
    for (size_t i = 0; i < queued_; ++i) pending_[i]->SpinWait(false);
    queued_ = 0;
  }

  std::vector<std::unique_ptr<ZLargeResourceTask>> pending_;
  size_t queued_ = 0;
};

}  // namespace

ZLargeResourceLibrary::~ZLargeResourceLibrary() = default;

void ZLargeResourceLibrary::Open(const ZString& path) {
  mapping_.Open(path);
  base_ = mapping_.GetView();
  length_ = mapping_.GetSize();
  Read(mapping_);
}

void ZLargeResourceLibrary::Read(ZStream& source) {
  source_ = &source;
  if (&source != &mapping_) {
    base_ = nullptr;
    length_ = source.GetSize();
  }
  if (length_ < kTrailerSize) ZStream::ThrowReadError();
  uint8_t trailer[kTrailerSize];
  source.Seek(length_ - kTrailerSize, 0);
  if (source.Read(trailer, kTrailerSize) != kTrailerSize) ZStream::ThrowReadError();
  const uint64_t storedSize = ZLoadLE64(trailer + 16);
  const uint32_t flags = ZLoadLE32(trailer + 24);
  if (storedSize > static_cast<uint64_t>(kMaxDefinitionSize) ||
      static_cast<int64_t>(storedSize) > length_ - kTrailerSize) {
    throw ZException::FromFormatter(
        ZString(),
        ZStringFormatter("Invalid large resource library format (incorrect definition size {0}).")
            .AppendUInt(storedSize),
        ZException::kInvalidStreamContent);
  }
  const auto definitionSize = static_cast<int64_t>(storedSize);

  ZMemoryStream stored;
  source.Seek(length_ - kTrailerSize - definitionSize, 0);
  ZSizeStream window;
  window.Init(&source, definitionSize, false, false);
  if (window.CopyTo(stored, definitionSize) != definitionSize) ZStream::ThrowReadError();
  stored.Seek(0, 0);
  ZMemoryStream inflated;
  ZMemoryStream* definition = &stored;
  if (flags & kDefinitionCompressed) {
    if (flags & kBzip2) {
      ZBzip2Stream bzip2;
      bzip2.Init(&stored, false, 0);
      CopyPieces(bzip2, inflated, kMaxInflatedDefinition);
    } else {
      ZZlibStream zlib;
      zlib.SetScramble((flags & kScrambled) != 0);
      zlib.Init(&stored, false, 0);
      CopyPieces(zlib, inflated, kMaxInflatedDefinition);
    }
    definition = &inflated;
  }

  ZMD5Stream md5;
  md5.Write(definition->GetData(), definition->GetSize());
  md5.Finish();
  uint8_t digest[ZMD5Stream::kDigestSize];
  md5.GetDigest(digest);
  if (std::memcmp(digest, trailer, sizeof digest) != 0)
    throw ZException(ZString(), "Resource library file is corrupt.",
                     ZException::kInvalidStreamContent);

  definition->Seek(0, 0);
  LoadFromStream(*definition);
  flags_ = flags;
}

std::unique_ptr<ZLargeResourceStream> ZLargeResourceLibrary::OpenResource(ZXMLItem& item) {
  const int64_t start = item.GetRequiredAttribute(kFileStart).GetInt64();
  const int64_t size = item.GetRequiredAttribute(kFileSize).GetInt64();
  const bool compressed = (flags_ & kCompressed) != 0;
  // Blobs lie before the definition; a plain one is exactly its content.
  const int64_t blobsEnd = length_ - kTrailerSize;
  if (start < 0 || size < 0 || start > blobsEnd || (!compressed && size > blobsEnd - start))
    ThrowFormat("Invalid large resource library format (entry at {0} lies outside the file).",
                start);
  int32_t mode = ZLargeResourceStream::kPlain;
  if (compressed)
    mode = (flags_ & kBzip2) ? ZLargeResourceStream::kBzip2 : ZLargeResourceStream::kZlib;
  auto stream = std::make_unique<ZLargeResourceStream>();
  // The view ends where the blobs end, so a decompressor cannot run into the trailer.
  stream->Setup(base_, source_, start, size, base_ != nullptr ? blobsEnd : INT64_MAX, mode,
                (flags_ & kScrambled) != 0);
  return stream;
}

ZXMLItem* ZLargeResourceLibrary::AddPath(const ZString& path, ZXMLItem& parent) {
  ZXMLItem* item = parent.AddSubItem(DirectoryExists(path) ? ZString("dir") : ZString("file"));
  item->SetAttribute(ZXMLKey("path"), ZVariant(path));
  return item;
}

void ZLargeResourceLibrary::AddPaths(const ZStringArray& paths, ZXMLItem& parent) {
  for (int32_t i = 0; i < paths.Count(); ++i) AddPath(paths[i], parent);
}

std::unique_ptr<ZStream> ZLargeResourceFileProvider::OpenSource(const ZString& baseFolder,
                                                                ZXMLItem& item) {
  if (item.Parent() == nullptr ||
      detail::CompareNamesFolded(item.GetName().Ref(), ZString("file").Ref()) != 0)
    return nullptr;
  const ZXMLKey srcpath("srcpath");
  const ZString path = item.HasAttribute(srcpath)
                           ? item.GetAttribute().ToString()
                           : item.GetRequiredAttribute(ZXMLKey("path")).ToString();
  return std::make_unique<ZFileStream>(CombinePath(baseFolder, path), ZFileStream::kRead);
}

void ZLargeResourceLibrary::Write(const ZString& context, ZXMLItem& root, ZStream& output,
                                  ZLargeResourceProvider& provider, uint32_t flags) {
  const int64_t archiveStart = output.GetPosition();
  const bool parallel = (flags & kCompressed) != 0 && (flags & kSequential) == 0;
  ZCriticalSection lock;
  TaskBatch batch;
  ZXMLTreeWalker walker;
  walker.Begin(root);
  while (walker.Next()) {
    ZXMLItem& item = *walker.Current();
    std::unique_ptr<ZStream> source = provider.OpenSource(context, item);
    if (!source) continue;
    if (parallel) {
      batch.Add(std::make_unique<ZLargeResourceTask>(item, std::move(source), flags, output, lock,
                                                     archiveStart));
    } else {
      const int64_t position = output.GetPosition();
      const int64_t size = WriteBlob(*source, output, flags);
      SetLocation(item, position - archiveStart, size);
    }
  }
  batch.RunAll();
  WriteDefinition(root, output, flags);
}

void ZLargeResourceLibrary::WriteDefinition(const ZXMLItem& root, ZStream& output, uint32_t flags) {
  ZMemoryStream definition;
  root.SaveZBX(definition, true);
  definition.Seek(0, 0);
  const int64_t start = output.GetPosition();
  if (flags & kDefinitionCompressed)
    WriteBlob(definition, output, (flags & (kBzip2 | kScrambled)) | kCompressed);
  else
    CopyPieces(definition, output);
  const int64_t end = output.GetPosition();

  ZMD5Stream md5;
  md5.Write(definition.GetData(), definition.GetSize());
  md5.Finish();
  uint8_t trailer[kTrailerSize];
  md5.GetDigest(trailer);
  ZStoreLE64(trailer + 16, static_cast<uint64_t>(end - start));
  ZStoreLE32(trailer + 24, flags);
  output.Write(trailer, kTrailerSize);
}
