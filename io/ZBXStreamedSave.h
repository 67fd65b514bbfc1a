#pragma once
// A document's compressed ZBX form (ZXMLItem::SaveZBX(stream, true)) written while its last
// element is still being filled: once that element gains its first sub-items, the records before
// them go out, and every run of sub-items added after that is written on the task pool and
// compressed while the next are made. A host's state is nearly all one such element.
//
// The bytes are those of the finished document. What it relies on: after the element starts
// growing, the document changes only by sub-items appended to the element, which stay as they
// were appended. Finish checks the rest of the document and the element's place and count, and
// a document that moved otherwise is left for the caller to write whole. Nothing reaches the
// stream before Finish.
// Grew and Finish run on the thread that builds the document.

#include <cstdint>
#include <memory>
#include <vector>

class ZStream;
class ZXMLItem;

class ZBXStreamedSave {
 public:
  explicit ZBXStreamedSave(ZStream& stream);
  // Waits for the runs still being written; a save not finished writes nothing.
  ~ZBXStreamedSave();
  ZBXStreamedSave(const ZBXStreamedSave&) = delete;
  ZBXStreamedSave& operator=(const ZBXStreamedSave&) = delete;

  // element gained sub-items since the last call; the first call starts the stream when element
  // is the last sub-item of a root and ZBX is on (otherwise nothing is ever streamed).
  void Grew(const ZXMLItem& element);
  // Writes the document whose root is root to the stream and returns true when it is the one
  // streamed; false, with nothing written, when nothing was streamed or the document moved
  // otherwise. Throws as SaveZBX does.
  bool Finish(const ZXMLItem& root);

 private:
  struct Stream;

  // Hands the runs of sub-items after the last handed out to the pool; with all, the last
  // partial run too.
  void HandOut(bool all);
  const ZXMLItem* FirstNotHandedOut() const;

  ZStream& target_;
  std::unique_ptr<Stream> stream_;
  bool refused_ = false;
  const ZXMLItem* element_ = nullptr;
  // The records before the element's sub-items, as they were when the stream started.
  std::vector<uint8_t> before_;
  // The last sub-item handed out and how many were.
  const ZXMLItem* handedLast_ = nullptr;
  int32_t handed_ = 0;
};
