#pragma once
// How the FFT layer plans its transforms. Measured plans are FFTW's fastest for the machine, but
// finding one runs the candidates for a while (up to a second for a large size), so what was
// learnt (FFTW's "wisdom") is kept in a file per precision in a folder that the owner of the
// process names, read at the first measured planning and written again whenever planning
// learnt something new: the cost is paid once per machine. Estimated plans are picked by a cost
// model at once and are the same on every run, so the layer's tests and CI select them; they
// neither read nor write wisdom.
//
// All planning runs under one lock: FFTW's planner is not thread-safe in either precision.
// Plans once made are found without it.
//
// Measuring in the background (the product's planning) keeps both the stall and the clock out of
// a set-up: it takes the measured plans that the stored wisdom knows, else estimated ones, and
// never measures itself. Each size it had to estimate is measured later on a thread of the
// planner's own, which adds what it learns to the wisdom file only: this process keeps the
// wisdom it read, so which plans its set-ups get never depends on when that thread ran, and the
// next process finds the measured plans. A size's plans are chosen once per process.

#include <functional>
#include <mutex>
#include <string>

namespace ipp {

enum class FFTPlanning { Measured, Estimated, Background };

// [any thread] The planning of set-ups made from now on (a set-up made earlier keeps its plans).
// Until this is called: estimated when the environment variable LOWDRIFT_FFT_PLANNING is
// "estimate" at the first planning, measured when it is "measure", else in the background.
void FFTSetPlanning(FFTPlanning planning) noexcept;
FFTPlanning FFTGetPlanning() noexcept;

// [not the audio thread] Measures now, on the calling thread, every size that waits for the
// background (which otherwise begins a while after the first such size, so that a process that
// only looks at the plug-in and goes, as a host's scan does, never measures).
void FFTFinishBackgroundPlanning() noexcept;

// [not the audio thread] Makes FFTW's planner in each precision now, which FFTW otherwise makes
// with the first plan. Making one registers every algorithm FFTW has, reading code from all over
// the library once.
void FFTMakePlanners() noexcept;

// Returns the folder (a system path) that holds the wisdom files; asked at the first measured
// planning after FFTSetWisdom. Throwing or returning an empty path means no files.
using FFTWisdomFolder = std::string (*)();
// Receives the planner's log lines (a wisdom file that was ignored or could not be written).
using FFTLogLine = void (*)(const std::string& line) noexcept;

// [any thread] Where wisdom is kept from now on; the files of that folder are read at the next
// measured planning. A null folder keeps no files.
void FFTSetWisdom(FFTWisdomFolder folder, FFTLogLine log) noexcept;

// Tells whether the calling thread is running an audio block.
using FFTAudioThreadTest = bool (*)() noexcept;
// [any thread] A set-up asked for on an audio thread never measures: it takes the size's
// measured plans when they are made already, else estimated ones (which FFTW picks from the
// machine's wisdom where that knows the size), and it neither reads nor writes the wisdom
// files. It never waits for the planner lock either: plans that exist are found without it,
// and when new ones are needed while another thread plans, the set-up fails. Null (the start)
// treats every thread as one that may measure.
void FFTSetAudioThreadTest(FFTAudioThreadTest test) noexcept;

// [any thread] The plans measured so far in this process, in both precisions (a plan found in
// the wisdom counts as well): a set-up that measures adds to it.
long FFTMeasuredPlanCount() noexcept;

inline constexpr char kFFTWisdomFileFloat[] = "FFTWisdom32.txt";
inline constexpr char kFFTWisdomFileDouble[] = "FFTWisdom64.txt";

namespace detail {

// How a set-up asked for on the calling thread plans.
struct PlannerChoice {
  FFTPlanning wanted;  // the process's planning
  bool audioThread;    // the calling thread runs an audio block

  // An audio thread never measures. (Background planning is handled before this is asked.)
  FFTPlanning Planning() const { return audioThread ? FFTPlanning::Estimated : wanted; }
};

PlannerChoice ChoosePlanning() noexcept;

// One planning of the layer in precision T (float or double): holds the planner lock, reads the
// wisdom file of T before the first measured plan, and writes it back at the end when plans
// were made that changed the wisdom. On an audio thread it only tries the lock.
template <typename T>
class PlannerSession {
 public:
  // wisdomOnly: a measured session that only takes the plans the wisdom knows, and so neither
  // measures nor learns anything to save.
  explicit PlannerSession(PlannerChoice choice, bool wisdomOnly = false);
  ~PlannerSession();
  PlannerSession(const PlannerSession&) = delete;
  PlannerSession& operator=(const PlannerSession&) = delete;

  // False on an audio thread when another thread held the lock: nothing may be planned.
  bool Locked() const { return lock_.owns_lock(); }
  // The FFTW planner flags of the session's planning.
  unsigned Flags() const;
  void PlanMade();

 private:
  std::unique_lock<std::mutex> lock_;
  FFTPlanning planning_;
  bool wisdomOnly_;
  bool planMade_ = false;
};

// [not the audio thread] Hands a size's measurement in precision T to the background: measure
// plans the size with FFTW_MEASURE on buffers of its own, destroys the plans and returns how
// many it made. It runs under
// the planner lock, with the wisdom file's knowledge in FFTW's, and what it learns goes to the
// file alone.
template <typename T>
void MeasureInBackground(std::function<int()> measure);

}  // namespace detail

}  // namespace ipp
