#include "io/ZBXWriting.h"

#include <utility>

#include "core/ZTaggedValue.h"
#include "io/ZXMLItem.h"

namespace {

// The list the runs wait in, as compressed pieces do.
constexpr int32_t kZBXRunList = 1;
thread_local bool tZBXInRun = false;

}  // namespace

bool detail::InZBXRun() noexcept { return tZBXInRun; }

void detail::WriteZBXItems(const ZXMLItem* first, int32_t count, int32_t depth, ZBXWriter& out) {
  const ZXMLItem* sub = first;
  for (int32_t k = 0; sub != nullptr && k < count; ++k) {
    const ZXMLItem* next = k + 1 < count ? sub->NextSibling() : nullptr;
    // A large document's items lie scattered: the next one is fetched while this one is written.
    if (next != nullptr) __builtin_prefetch(next);
    sub->WriteZBXItem(out, depth);
    sub = next;
  }
}

void detail::ZBXRun::Write() noexcept {
  if (claimed_.exchange(true, std::memory_order_acq_rel)) return;
  const bool wasInRun = std::exchange(tZBXInRun, true);
  try {
    ZBXWriter out(&bytes_);
    walk_(out);
    out.Finish();
  } catch (...) {
    failure_ = std::current_exception();
  }
  tZBXInRun = wasInRun;
  written_.store(true, std::memory_order_release);
}

void detail::ZBXRun::Emit(ZBXWriter& out) {
  if (failure_ != nullptr) std::rethrow_exception(failure_);
  out.Write(bytes_.GetData(), bytes_.GetSize());
}

detail::ZBXRuns::~ZBXRuns() {
  for (const std::unique_ptr<ZBXRun>& run : runs_) {
    pool_.WaitForTask(run.get(), 0);
    run->SpinWait(false);
  }
}

void detail::ZBXRuns::Add(ZBXRun::Walk walk) {
  runs_.push_back(std::make_unique<ZBXRun>(std::move(walk)));
  pool_.AddTask(runs_.back().get(), kZBXRunList, false);
}

void detail::ZBXRuns::EmitWritten(ZBXWriter& out) {
  for (; emitted_ < runs_.size() && runs_[emitted_]->IsWritten() && !runs_[emitted_]->Failed();
       ++emitted_)
    runs_[emitted_]->Emit(out);
}

void detail::ZBXRuns::Emit(ZBXWriter& out) {
  for (size_t i = emitted_; i < runs_.size(); ++i) runs_[i]->Write();
  for (; emitted_ < runs_.size(); ++emitted_) {
    ZBXRun& run = *runs_[emitted_];
    pool_.WaitForTask(&run, 0);
    run.SpinWait(false);
    run.Emit(out);
  }
}
