#pragma once
// Documents their holder is done with, destroyed on the task pool: a host state of thousands of
// items takes milliseconds to free, which a host's save or load need not wait for. One task frees
// what was handed over, in order; what it has not freed when the process ends is freed then.

#include <memory>

class ZXMLItem;

namespace ZDocumentTeardown {

// Hands the document over; frees it here when the hand-over itself runs out of memory.
struct Deleter {
  void operator()(ZXMLItem* document) const noexcept;
};
// A document that its owner's end hands over.
using Document = std::unique_ptr<ZXMLItem, Deleter>;

// Frees every document handed over, here, once the task has let go of them.
void Drain() noexcept;

}  // namespace ZDocumentTeardown
