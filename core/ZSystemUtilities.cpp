#include "core/ZSystemUtilities.h"

#include <atomic>

#include "core/ZException.h"
#include "platform/SystemError.h"
#include "platform/VirtualMemory.h"
#include "platform/WarningBox.h"

namespace {

std::atomic<bool> warningBoxShown{false};

size_t RoundToPages(int64_t size) {
  if (size <= 0) return 0;
  const size_t page = platform::PageSize();
  return (static_cast<size_t>(size) + page - 1) / page * page;
}

}  // namespace

ZString GetOsErrorText() {
  const int code = platform::LastErrorCode();
  const auto text = platform::ErrorText(code);
  return text ? ZString::FromUtf8(*text) : ZString("No error description available.");
}

void* ReserveVirtualMemory(int64_t size) {
  if (size <= 0) return nullptr;
  return platform::ReserveAddressSpace(RoundToPages(size));
}

void ResizeVirtualMemory(void* base, int64_t oldSize, int64_t newSize) {
  const size_t from = RoundToPages(oldSize), to = RoundToPages(newSize);
  if (from == to) return;
  const bool done = to > from ? platform::CommitPages(base, from, to - from)
                              : platform::DecommitPages(base, to, from - to);
  if (done) return;
  ZString message("Error reallocating virtual memory: ");
  message.Append(GetOsErrorText());
  throw ZException(ZString(), message, 0);
}

void ReleaseVirtualMemory(void* base) { platform::ReleaseAddressSpace(base); }

void ShowWarningBox(const ZString& text) {
  warningBoxShown.store(true, std::memory_order_release);
  try {
    platform::PresentWarningBox(text.ToUtf8());
  } catch (...) {
    warningBoxShown.store(false, std::memory_order_release);
    throw;
  }
  warningBoxShown.store(false, std::memory_order_release);
}

bool IsWarningBoxShown() { return warningBoxShown.load(std::memory_order_acquire); }

void ZString::ShowWarningBox() const { ::ShowWarningBox(*this); }
