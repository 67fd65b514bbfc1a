#include "platform/ipp/IppFFTPlanner.h"

#include <fftw3.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipp/IppFFT.h"
#include "platform/ipp/IppMemory.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

namespace fs = std::filesystem;

// The measured plans of a process are kept per order, so each test here plans orders that no
// test before it plans with measurement, and a fresh plan (with a save) is certain. The tests of
// IppFFT_test.cpp run after these (file order) and, under ctest, plan by estimate.
std::vector<std::string>& PlannerLogLines() {
  static std::vector<std::string> lines;
  return lines;
}

void KeepPlannerLine(const std::string& line) noexcept { PlannerLogLines().push_back(line); }

std::string& WisdomTestFolder() {
  static std::string folder;
  return folder;
}

std::string TestWisdomFolder() { return WisdomTestFolder(); }

// The planner's view of the calling thread in the tests below.
bool& OnTestAudioThread() {
  static thread_local bool on = false;
  return on;
}

bool TestAudioThread() noexcept { return OnTestAudioThread(); }

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The forward transform of a cosine of bin 3 through a fresh set-up of the order: N/2 at bin 3,
// (near) zero elsewhere; false when the set-up fails.
template <typename T>
bool PlanAndTransformCosine(int order) {
  const int n = 1 << order;
  ipp::FFTSizes sizes;
  if (!ipp::FFTGetSizeR<T>(order, sizes)) return false;
  std::unique_ptr<void, ipp::Deleter> spec(ipp::Malloc(sizes.specBytes));
  std::unique_ptr<void, ipp::Deleter> init(ipp::Malloc(sizes.initBytes));
  std::unique_ptr<void, ipp::Deleter> work(ipp::Malloc(sizes.workBytes));
  const ipp::FFTSpecR<T>* fft =
      ipp::FFTInitR<T>(order, ipp::FFTScaling::NoDivide, spec.get(), init.get());
  if (!fft) return false;
  std::vector<T> x(n), perm(n);
  for (int i = 0; i < n; ++i) x[i] = static_cast<T>(std::cos(2 * std::numbers::pi * 3 * i / n));
  ipp::FFTFwdRToPerm(x.data(), perm.data(), *fft, work.get());
  const double tolerance = 1e-5 * n;
  for (int i = 0; i < n; ++i) {
    const double expected = i == 6 ? n / 2.0 : 0.0;
    if (std::abs(perm[i] - expected) > tolerance) return false;
  }
  return true;
}

class IppFFTPlannerWisdom : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lowdrift_wisdom_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    WisdomTestFolder() = pattern;
    PlannerLogLines().clear();
    planning_ = ipp::FFTGetPlanning();
    ipp::FFTSetPlanning(ipp::FFTPlanning::Measured);
    ipp::FFTSetWisdom(&TestWisdomFolder, &KeepPlannerLine);
  }
  void TearDown() override {
    ipp::FFTSetAudioThreadTest(nullptr);
    ipp::FFTSetWisdom(nullptr, nullptr);
    ipp::FFTSetPlanning(planning_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  ipp::FFTPlanning planning_ = ipp::FFTPlanning::Estimated;
};

TEST_F(IppFFTPlannerWisdom, MeasuredPlansAreSavedAsWisdomFftwReadsBack) {
  ASSERT_TRUE(PlanAndTransformCosine<float>(6));
  ASSERT_TRUE(PlanAndTransformCosine<double>(6));

  // Written whole and renamed into place: no temporary file is left beside the two.
  EXPECT_EQ(Files(), (std::vector<std::string>{ipp::kFFTWisdomFileFloat,
                                                ipp::kFFTWisdomFileDouble}));
  const std::string single = ReadWholeFile(folder_ / ipp::kFFTWisdomFileFloat);
  const std::string twice = ReadWholeFile(folder_ / ipp::kFFTWisdomFileDouble);
  EXPECT_NE(fftwf_import_wisdom_from_string(single.c_str()), 0);
  EXPECT_NE(fftw_import_wisdom_from_string(twice.c_str()), 0);
  EXPECT_TRUE(PlannerLogLines().empty());

  // Planning that learns nothing new leaves the file as it is.
  const auto written = fs::last_write_time(folder_ / ipp::kFFTWisdomFileFloat);
  ASSERT_TRUE(PlanAndTransformCosine<float>(6));
  EXPECT_EQ(fs::last_write_time(folder_ / ipp::kFFTWisdomFileFloat), written);
}

TEST_F(IppFFTPlannerWisdom, TheFileIsWrittenThroughATemporaryNameNoOneCouldForesee) {
  // A link planted at the names a writer could guess, pointing at a file of the user's.
  const fs::path victim = folder_ / "victim";
  std::ofstream(victim) << "keep";
  const std::string file = (folder_ / ipp::kFFTWisdomFileFloat).string();
  for (const std::string& guess : {file + ".tmp" + std::to_string(::getpid()), file + ".tmp"})
    fs::create_symlink(victim, guess);
  ASSERT_TRUE(PlanAndTransformCosine<float>(5));
  EXPECT_EQ(ReadWholeFile(victim), "keep");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / ipp::kFFTWisdomFileFloat)));
  const std::string single = ReadWholeFile(folder_ / ipp::kFFTWisdomFileFloat);
  EXPECT_NE(fftwf_import_wisdom_from_string(single.c_str()), 0);
  // Readable by the user's other processes, as before; nothing but the links is left beside it.
  const fs::perms perms = fs::status(folder_ / ipp::kFFTWisdomFileFloat).permissions();
  EXPECT_EQ(perms & fs::perms::others_read, fs::perms::others_read);
  EXPECT_EQ(Files().size(), 4u);
}

// This FFTW's own float wisdom header with one record whose flag and time-limit words are given.
std::string WisdomWithRecord(const std::string& flags) {
  char* text = fftwf_export_wisdom_to_string();
  const std::string exported = text;
  std::free(text);
  const std::string header = exported.substr(0, exported.find_first_of("\n()", 1));
  return header + "\n  (fftwf_codelet_n2bv_8_avx 0 " + flags +
         " #xbd7ff304 #x3b08865b #x47962b2b #xd1189ffa)\n)\n";
}

TEST_F(IppFFTPlannerWisdom, DamagedOrForeignFilesAreIgnoredWithALogLineAndReplaced) {
  const struct {
    const char* what;
    std::string text;
    int order;
  } cases[] = {
      {"cut short", [] {
         char* text = fftwf_export_wisdom_to_string();
         std::string copy = text;
         std::free(text);
         return copy.substr(0, copy.size() / 2);
       }(), 7},
      {"not wisdom", std::string("\x89PNG\r\n\x1a\n", 8), 8},
      {"the other precision's", [] {
         char* text = fftw_export_wisdom_to_string();
         std::string copy = text;
         std::free(text);
         return copy;
       }(), 9},
      // FFTW's own reader would end the process on these two records.
      {"letters in a flag word", WisdomWithRecord("#x10bdd #x10bddRRRRd #x0"), 10},
      {"a flag word wider than FFTW keeps", WisdomWithRecord("#x10bdd #x1fffff #x0"), 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlannerLogLines().clear();
    std::ofstream(folder_ / ipp::kFFTWisdomFileFloat, std::ios::binary) << c.text;
    ipp::FFTSetWisdom(&TestWisdomFolder, &KeepPlannerLine);

    ASSERT_TRUE(PlanAndTransformCosine<float>(c.order));

    ASSERT_EQ(PlannerLogLines().size(), 1u);
    EXPECT_NE(PlannerLogLines()[0].find((folder_ / ipp::kFFTWisdomFileFloat).string()),
              std::string::npos);
    const std::string saved = ReadWholeFile(folder_ / ipp::kFFTWisdomFileFloat);
    EXPECT_NE(saved, c.text);
    EXPECT_NE(fftwf_import_wisdom_from_string(saved.c_str()), 0);
  }
}

// Measuring a size costs up to the time limit, and the wisdom files are file I/O: an audio
// block's set-up takes estimated plans, or the measured ones once they exist.
TEST_F(IppFFTPlannerWisdom, SetUpsOnAnAudioThreadNeverMeasureNorTouchTheFiles) {
  // A size no earlier test of the program plans: a size's plans are chosen once per process.
  constexpr int kOrder = 12;
  std::ofstream(folder_ / ipp::kFFTWisdomFileFloat) << "not wisdom";
  ipp::FFTSetAudioThreadTest(&TestAudioThread);
  OnTestAudioThread() = true;
  const long measured = ipp::FFTMeasuredPlanCount();

  ASSERT_TRUE(PlanAndTransformCosine<float>(kOrder));
  ASSERT_TRUE(PlanAndTransformCosine<double>(kOrder));
  EXPECT_EQ(ipp::FFTMeasuredPlanCount(), measured);
  EXPECT_TRUE(PlannerLogLines().empty()) << "the damaged file was not read";
  EXPECT_EQ(Files(), std::vector<std::string>{ipp::kFFTWisdomFileFloat});

  // Elsewhere the size is measured after all (forward and inverse), the file read and replaced.
  OnTestAudioThread() = false;
  ASSERT_TRUE(PlanAndTransformCosine<float>(kOrder));
  EXPECT_EQ(ipp::FFTMeasuredPlanCount(), measured + 2);
  EXPECT_EQ(PlannerLogLines().size(), 1u);

  OnTestAudioThread() = true;
  ASSERT_TRUE(PlanAndTransformCosine<float>(kOrder));
  EXPECT_EQ(ipp::FFTMeasuredPlanCount(), measured + 2);
}

// The forward transform of a fixed noise through a fresh set-up of the order.
template <typename T>
std::vector<T> TransformNoise(int order) {
  const int n = 1 << order;
  ipp::FFTSizes sizes;
  ipp::FFTGetSizeR<T>(order, sizes);
  std::unique_ptr<void, ipp::Deleter> spec(ipp::Malloc(sizes.specBytes));
  std::unique_ptr<void, ipp::Deleter> init(ipp::Malloc(sizes.initBytes));
  std::unique_ptr<void, ipp::Deleter> work(ipp::Malloc(sizes.workBytes));
  const ipp::FFTSpecR<T>* fft =
      ipp::FFTInitR<T>(order, ipp::FFTScaling::NoDivide, spec.get(), init.get());
  if (!fft) return {};
  std::vector<T> x(n), perm(n);
  uint32_t seed = 12345;
  for (T& value : x) {
    seed = seed * 1664525u + 1013904223u;
    value = static_cast<T>(seed >> 8) / static_cast<T>(1 << 24) - T(0.5);
  }
  ipp::FFTFwdRToPerm(x.data(), perm.data(), *fft, work.get());
  return perm;
}

// Background planning: a set-up on a machine without stored plans is ready at once with
// estimated plans and measures nothing itself; the size is measured aside into the wisdom file
// for the next process, while this process keeps planning it the same way (the same samples
// before and after the measurement ran).
TEST_F(IppFFTPlannerWisdom, BackgroundPlanningSetsUpAtOnceAndMeasuresForTheNextProcess) {
  ipp::FFTSetPlanning(ipp::FFTPlanning::Background);
  constexpr int kOrder = 13;
  const long measured = ipp::FFTMeasuredPlanCount();
  const std::vector<float> before = TransformNoise<float>(kOrder);
  ASSERT_EQ(before.size(), size_t{1} << kOrder);
  ASSERT_TRUE(PlanAndTransformCosine<float>(kOrder));

  ipp::FFTFinishBackgroundPlanning();
  EXPECT_EQ(ipp::FFTMeasuredPlanCount(), measured + 2);
  ASSERT_EQ(Files(), std::vector<std::string>{ipp::kFFTWisdomFileFloat});
  const std::string saved = ReadWholeFile(folder_ / ipp::kFFTWisdomFileFloat);
  EXPECT_NE(fftwf_import_wisdom_from_string(saved.c_str()), 0);
  EXPECT_TRUE(PlannerLogLines().empty());

  EXPECT_EQ(TransformNoise<float>(kOrder), before);
  EXPECT_EQ(ipp::FFTMeasuredPlanCount(), measured + 2);
}

TEST_F(IppFFTPlannerWisdom, EstimatedPlanningNeitherReadsNorWritesWisdom) {
  std::ofstream(folder_ / ipp::kFFTWisdomFileDouble) << "not wisdom";
  ipp::FFTSetPlanning(ipp::FFTPlanning::Estimated);

  ASSERT_TRUE(PlanAndTransformCosine<double>(10));

  EXPECT_TRUE(PlannerLogLines().empty());
  EXPECT_EQ(Files(), std::vector<std::string>{ipp::kFFTWisdomFileDouble});
  EXPECT_EQ(ReadWholeFile(folder_ / ipp::kFFTWisdomFileDouble), "not wisdom");
}

// A planning stopped while it holds the planner lock: the wisdom folder is asked for under it.
struct HeldPlanning {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
};

HeldPlanning*& CurrentHeldPlanning() {
  static HeldPlanning* held = nullptr;
  return held;
}

std::string HoldingFolder() {
  HeldPlanning& held = *CurrentHeldPlanning();
  held.entered.set_value();
  held.released.wait();
  return WisdomTestFolder();
}

// Set-ups of the layer with buffers for one order.
template <typename T>
struct SetUpBuffers {
  std::unique_ptr<void, ipp::Deleter> spec, init;
  explicit SetUpBuffers(int order) {
    ipp::FFTSizes sizes;
    ipp::FFTGetSizeR<T>(order, sizes);
    spec.reset(ipp::Malloc(sizes.specBytes));
    init.reset(ipp::Malloc(sizes.initBytes));
  }
  const ipp::FFTSpecR<T>* Init(int order) {
    return ipp::FFTInitR<T>(order, ipp::FFTScaling::NoDivide, spec.get(), init.get());
  }
};

using IppFFTPlannerThreads = IppFFTPlannerWisdom;

// An audio block never waits for a planning elsewhere: plans that exist are found without the
// lock and without allocating, and a size that needs planning fails at once (its owner keeps
// its previous state) and is planned by the next set-up that finds the lock free.
TEST_F(IppFFTPlannerThreads, SetUpsOnAnAudioThreadNeverWaitForAnotherThreadsPlanning) {
  constexpr int kMade = 4, kHeld = 3, kMissing = 18;
  ipp::FFTSetAudioThreadTest(&TestAudioThread);
  ASSERT_TRUE(PlanAndTransformCosine<float>(kMade));
  SetUpBuffers<float> made(kMade), missing(kMissing);

  HeldPlanning held;
  CurrentHeldPlanning() = &held;
  ipp::FFTSetWisdom(&HoldingFolder, &KeepPlannerLine);  // asked again at the next planning
  std::future<void> entered = held.entered.get_future();
  std::thread planner([] { EXPECT_TRUE(PlanAndTransformCosine<float>(kHeld)); });
  // Only a size this process never measured is planned, and holds the lock.
  EXPECT_EQ(entered.wait_for(std::chrono::seconds(10)), std::future_status::ready);

  struct {
    bool made = false, missing = true;
    int64_t allocations = -1;
  } block;
  std::future<void> audio = std::async(std::launch::async, [&] {
    OnTestAudioThread() = true;
    const ZAllocationCounter counter;
    block.made = made.Init(kMade) != nullptr;
    block.allocations = counter.Count();
    block.missing = missing.Init(kMissing) != nullptr;
  });
  const bool waited = audio.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  held.release.set_value();
  planner.join();
  audio.get();
  CurrentHeldPlanning() = nullptr;
  EXPECT_FALSE(waited) << "the audio thread waited for the planner lock";
  EXPECT_TRUE(block.made);
  EXPECT_FALSE(block.missing);
  if (ZAllocationCounter::Available()) {
    EXPECT_EQ(block.allocations, 0);
  }

  OnTestAudioThread() = true;
  EXPECT_NE(missing.Init(kMissing), nullptr);
  OnTestAudioThread() = false;
}

// FFTW's planner is one per process: another library planning in it (a host's other plug-in,
// or a second copy of this one, each with its own planner lock) must not corrupt our plans.
// Not a suite of the ThreadSanitizer phase: FFTW is not instrumented, so the memory its own lock
// hands between threads looks raced there; AddressSanitizer sees a corrupted planner.
TEST(IppFFTSharedPlanner, AnotherLibraryPlanningAtTheSameTimeLeavesEveryPlanWhole) {
  std::atomic<bool> done{false};
  std::thread other([&done] {
    std::vector<double> in(4096);
    std::vector<fftw_complex> out(2049);
    for (int i = 0; !done.load() || i < 200; ++i) {
      const int n = 64 + 37 * (i % 97);
      fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
      ASSERT_NE(plan, nullptr);
      fftw_destroy_plan(plan);
    }
  });
  bool whole = true;
  for (int order = 4; order <= 16; ++order)
    whole = PlanAndTransformCosine<float>(order) && PlanAndTransformCosine<double>(order) && whole;
  done.store(true);
  other.join();
  EXPECT_TRUE(whole);
}

}  // namespace
