#include "platform/ipp/IppFFTPlanner.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ipp/IppFftw.h"

namespace ipp {

namespace {

// Measuring tries the candidate algorithms one after another; past this, FFTW settles for the
// best found so far, so that even the largest sizes are planned within seconds.
constexpr double kMeasureTimeLimit = 2.0;

// Background measurement begins this long after the first size that needs it.
constexpr auto kBackgroundDelay = std::chrono::seconds(2);

// What the planner knows of one precision's wisdom file.
struct WisdomState {
  bool read = false;   // the file was read (or found missing) since the folder was set
  std::string saved;   // the wisdom text last read from or written to the file
};

// One size's measurement in the background, in one precision.
struct BackgroundJob {
  bool doublePrecision;
  std::function<int()> measure;
};

// The thread that measures aside. It runs while jobs wait, starting a while after the first.
class BackgroundPlanner {
 public:
  BackgroundPlanner() = default;
  BackgroundPlanner(const BackgroundPlanner&) = delete;
  BackgroundPlanner& operator=(const BackgroundPlanner&) = delete;
  // Jobs not begun are dropped; one under way ends first.
  ~BackgroundPlanner() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Add(BackgroundJob job) {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (running_) return;
    // A thread that ran out of jobs has left its loop and takes the lock no more.
    if (thread_.joinable()) thread_.join();
    running_ = true;
    thread_ = std::thread([this] { Run(); });
  }

  // Runs every job that waits on the calling thread, then waits for one the thread runs.
  void Finish();

 private:
  void Run();
  // With the lock: runs the next job unlocked.
  void RunNext(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  // A job may begin (the delay is over, or the planner goes) or one has ended.
  std::condition_variable wake_;
  std::deque<BackgroundJob> jobs_;
  std::thread thread_;
  int32_t busy_ = 0;
  bool running_ = false;
  bool stop_ = false;
};

struct PlannerState {
  std::mutex mutex;  // every FFTW planner call of both precisions
  std::atomic<int> planning{-1};  // FFTPlanning, or -1 until set or read from the environment
  FFTWisdomFolder folder = nullptr;
  FFTLogLine log = nullptr;
  std::atomic<FFTAudioThreadTest> audioThreadTest{nullptr};
  std::atomic<long> measuredPlans{0};
  WisdomState wisdom[2];  // float, double
  // Last: it goes first, so that no measurement runs while the rest goes.
  BackgroundPlanner background;
};

PlannerState& Planner() {
  static PlannerState state = [] {
    // This library links FFTW statically, so the planner is this copy's own and our planner
    // lock guards its planning and its wisdom; FFTW's own lock also covers the plan
    // destructions that run at exit, outside it.
    detail::Fftw<float>::MakePlannerThreadSafe();
    detail::Fftw<double>::MakePlannerThreadSafe();
    return PlannerState{};
  }();
  return state;
}

template <typename T>
WisdomState& WisdomStateOf(PlannerState& state) {
  return state.wisdom[sizeof(T) == sizeof(double) ? 1 : 0];
}

template <typename T>
const char* WisdomFileName() {
  return sizeof(T) == sizeof(double) ? kFFTWisdomFileDouble : kFFTWisdomFileFloat;
}

void PlannerLog(const PlannerState& state, const std::string& line) {
  if (state.log) state.log(line);
}

// The wisdom file of T, empty when no folder is known.
template <typename T>
std::string WisdomPath(const PlannerState& state) {
  if (!state.folder) return {};
  std::string folder;
  try {
    folder = state.folder();
  } catch (...) {
    return {};
  }
  if (folder.empty()) return {};
  if (folder.back() != '/') folder += '/';
  return folder + WisdomFileName<T>();
}

// A missing file is a machine that has not planned yet; a file FFTW cannot read (damaged,
// another precision's, another FFTW's) is left out and replaced at the next save.
template <typename T>
void ReadWisdomFile(PlannerState& state, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  std::ostringstream text;
  text << file.rdbuf();
  if (!detail::Fftw<T>::ImportWisdom(text.str())) {
    PlannerLog(state, "FFT wisdom file ignored (not wisdom of this FFT library): " + path);
    return;
  }
  WisdomStateOf<T>(state).saved = detail::Fftw<T>::ExportWisdom();
}

bool WriteWholeText(int fd, const std::string& text) {
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Written beside the file under a name no one can foresee (mkstemp creates it exclusively, so a
// planted link is never followed) and renamed over it, so that a reader (another process
// planning at the same time) sees the old file or the new one, never a part.
void WriteWisdomFile(const PlannerState& state, const std::string& path,
                         const std::string& text) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  bool ok = fd >= 0;
  if (ok) {
    // Readable by the user's other processes, as a file created the plain way would be.
    ok = ::fchmod(fd, 0644) == 0 && WriteWholeText(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
  }
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    PlannerLog(state, "FFT wisdom file could not be written (" + std::string(std::strerror(errno)) +
                   "): " + path);
    if (fd >= 0) ::unlink(temp.c_str());
  }
}

template <typename T>
void SaveWisdomFile(PlannerState& state) {
  WisdomState& wisdom = WisdomStateOf<T>(state);
  std::string text = detail::Fftw<T>::ExportWisdom();
  if (text.empty() || text == wisdom.saved) return;
  const std::string path = WisdomPath<T>(state);
  if (path.empty()) return;
  WriteWisdomFile(state, path, text);
  wisdom.saved = std::move(text);
}

FFTPlanning CurrentPlanning(PlannerState& state) {
  int planning = state.planning.load(std::memory_order_acquire);
  if (planning < 0) {
    const char* value = std::getenv("LOWDRIFT_FFT_PLANNING");
    const std::string asked = value != nullptr ? value : "";
    planning = static_cast<int>(asked == "estimate"  ? FFTPlanning::Estimated
                                : asked == "measure" ? FFTPlanning::Measured
                                                     : FFTPlanning::Background);
    int unset = -1;
    if (!state.planning.compare_exchange_strong(unset, planning)) planning = unset;
  }
  return static_cast<FFTPlanning>(planning);
}

// Under the planner lock, with a folder set: the wisdom file of T, once since the folder was set.
template <typename T>
void ReadWisdomOnce(PlannerState& state) {
  WisdomState& wisdom = WisdomStateOf<T>(state);
  if (wisdom.read) return;
  wisdom.read = true;
  try {
    const std::string path = WisdomPath<T>(state);
    if (!path.empty()) ReadWisdomFile<T>(state, path);
  } catch (...) {
    // Out of memory while reading: plan without the file.
  }
}

// One background measurement: FFTW plans with the file's wisdom (which holds what earlier
// measurements here added), the file is written with what it learnt, and then FFTW gets back
// exactly the wisdom this process planned with before.
template <typename T>
void MeasureAside(PlannerState& state, const std::function<int()>& measure) {
  const std::lock_guard<std::mutex> lock(state.mutex);
  ReadWisdomOnce<T>(state);
  const std::string process = detail::Fftw<T>::ExportWisdom();
  const std::string file = WisdomStateOf<T>(state).saved;
  if (!file.empty()) detail::Fftw<T>::ImportWisdom(file);
  detail::Fftw<T>::SetTimeLimit(kMeasureTimeLimit);
  state.measuredPlans.fetch_add(measure(), std::memory_order_acq_rel);
  SaveWisdomFile<T>(state);
  detail::Fftw<T>::ForgetWisdom();
  detail::Fftw<T>::ImportWisdom(process);
}

void RunBackgroundJob(const BackgroundJob& job) noexcept {
  try {
    if (job.doublePrecision) {
      MeasureAside<double>(Planner(), job.measure);
    } else {
      MeasureAside<float>(Planner(), job.measure);
    }
  } catch (...) {
    // Out of memory: the size stays unmeasured for the next process.
  }
}

void BackgroundPlanner::RunNext(std::unique_lock<std::mutex>& lock) {
  const BackgroundJob job = std::move(jobs_.front());
  jobs_.pop_front();
  ++busy_;
  lock.unlock();
  RunBackgroundJob(job);
  lock.lock();
  --busy_;
  wake_.notify_all();
}

void BackgroundPlanner::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, kBackgroundDelay, [this] { return stop_; });
  while (!stop_ && !jobs_.empty()) RunNext(lock);
  running_ = false;
}

void BackgroundPlanner::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!jobs_.empty()) RunNext(lock);
  wake_.wait(lock, [this] { return busy_ == 0; });
}

}  // namespace

void FFTFinishBackgroundPlanning() noexcept {
  try {
    Planner().background.Finish();
  } catch (...) {
    // A lock that failed: what waits stays for the background.
  }
}

void FFTMakePlanners() noexcept {
  const std::lock_guard<std::mutex> lock(Planner().mutex);
  // FFTW makes its planner with the first call that needs it; each measured planning sets this
  // limit again before it measures.
  detail::Fftw<float>::SetTimeLimit(kMeasureTimeLimit);
  detail::Fftw<double>::SetTimeLimit(kMeasureTimeLimit);
}

void FFTSetPlanning(FFTPlanning planning) noexcept {
  Planner().planning.store(static_cast<int>(planning), std::memory_order_release);
}

FFTPlanning FFTGetPlanning() noexcept { return CurrentPlanning(Planner()); }

void FFTSetAudioThreadTest(FFTAudioThreadTest test) noexcept {
  Planner().audioThreadTest.store(test, std::memory_order_release);
}

long FFTMeasuredPlanCount() noexcept {
  return Planner().measuredPlans.load(std::memory_order_acquire);
}

void FFTSetWisdom(FFTWisdomFolder folder, FFTLogLine log) noexcept {
  PlannerState& state = Planner();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.folder = folder;
  state.log = log;
  for (WisdomState& wisdom : state.wisdom) wisdom = WisdomState{};
}

namespace detail {

PlannerChoice ChoosePlanning() noexcept {
  const FFTAudioThreadTest onAudioThread =
      Planner().audioThreadTest.load(std::memory_order_acquire);
  return {CurrentPlanning(Planner()), onAudioThread && onAudioThread()};
}

template <typename T>
PlannerSession<T>::PlannerSession(PlannerChoice choice, bool wisdomOnly)
    : planning_(choice.Planning()), wisdomOnly_(wisdomOnly) {
  PlannerState& state = Planner();
  if (choice.audioThread) {
    lock_ = std::unique_lock<std::mutex>(state.mutex, std::try_to_lock);
    return;
  }
  lock_ = std::unique_lock<std::mutex>(state.mutex);
  if (planning_ != FFTPlanning::Measured) return;
  // Measuring takes up to the time limit per plan, and the wisdom files are file I/O.
  Fftw<T>::SetTimeLimit(kMeasureTimeLimit);
  ReadWisdomOnce<T>(state);
}

template <typename T>
PlannerSession<T>::~PlannerSession() {
  if (!planMade_ || planning_ != FFTPlanning::Measured || wisdomOnly_) return;
  try {
    SaveWisdomFile<T>(Planner());
  } catch (...) {
    // Out of memory while saving: the plans stand, the file keeps what it had.
  }
}

template <typename T>
void PlannerSession<T>::PlanMade() {
  planMade_ = true;
  if (planning_ == FFTPlanning::Measured)
    Planner().measuredPlans.fetch_add(1, std::memory_order_acq_rel);
}

template <typename T>
unsigned PlannerSession<T>::Flags() const {
  if (planning_ != FFTPlanning::Measured) return FFTW_ESTIMATE;
  return wisdomOnly_ ? FFTW_MEASURE | FFTW_WISDOM_ONLY : FFTW_MEASURE;
}

template <typename T>
void MeasureInBackground(std::function<int()> measure) {
  try {
    Planner().background.Add({sizeof(T) == sizeof(double), std::move(measure)});
  } catch (...) {
    // Out of memory or no thread: the size stays estimated, and unmeasured for the next process.
  }
}

template class PlannerSession<float>;
template class PlannerSession<double>;
template void MeasureInBackground<float>(std::function<int()> measure);
template void MeasureInBackground<double>(std::function<int()> measure);

}  // namespace detail

}  // namespace ipp
