#include "core/ZModule.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZFontLibrary.h"
#include "core/ZLibraryContext.h"
#include "core/ZPath.h"
#include "platform/FloatingPointMode.h"
#include "platform/ipp/IppFFT.h"
#include "platform/ipp/IppFFTPlanner.h"
#include "platform/ipp/IppMemory.h"

namespace {

// Counts the context's starts and shutdowns.
class CountingService final : public ZLibraryContext::Service {
 public:
  void Start(ZLibraryContext&) override { ++starts; }
  void Shutdown(ZLibraryContext&) override { ++shutdowns; }
  std::atomic<int> starts{0};
  std::atomic<int> shutdowns{0};
};

CountingService& Counter() {
  static CountingService* const service = [] {
    auto* s = new CountingService;
    ZLibraryContext::RegisterService(s);
    return s;
  }();
  return *service;
}

const char* const kTexts[][2] = {{"Product", "Lowdrift"}, {nullptr, nullptr}};

class ZModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Counter();
    ZLibraryContext::RegisterTexts(kTexts);
    control_ = platform::GetFloatingPointControl();
    ASSERT_EQ(ZModuleRegistry::Count(), 0);
  }
  void TearDown() override {
    platform::SetFloatingPointControl(control_);
    EXPECT_EQ(ZModuleRegistry::Count(), 0);
  }
  // One plug-in instance: the entry point's steps, then the instance's reference.
  static ZModule* Enter(const ZString& name) {
    ZModuleAddRef(name);
    return ZModuleRegistry::FindAndAddRef(name);
  }
  uint32_t control_ = 0;
};

TEST_F(ZModuleTest, EntryPointsOfOneNameShareOneModule) {
  ZModuleAddRef("Lowdrift");
  ZModule* module = ZModuleRegistry::Find("Lowdrift");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetRefCount(), 0);  // the entry point takes no reference
  ZModuleAddRef("Lowdrift");
  EXPECT_EQ(ZModuleRegistry::Find("Lowdrift"), module);
  EXPECT_EQ(ZModuleRegistry::Count(), 1);
  EXPECT_EQ(module->GetRefCount(), 0);
  EXPECT_EQ(module->GetName(), ZString("Lowdrift"));
  module->AddRef();
  ZModuleDecRef(module);
}

TEST_F(ZModuleTest, TheLastReleaseShutsTheContextDownAndALaterEntryStartsItAgain) {
  ZLibraryContext& context = ZLibraryContext::Get();
  const int starts = Counter().starts;
  const int shutdowns = Counter().shutdowns;
  EXPECT_FALSE(context.IsStarted());

  ZModule* a = Enter("A");
  ZModule* b = Enter("B");
  ZModule* a2 = Enter("A");
  EXPECT_EQ(a, a2);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetRefCount(), 2);
  EXPECT_TRUE(context.IsStarted());
  EXPECT_EQ(Counter().starts, starts + 1);
  ASSERT_NE(context.builtInTexts.Find("Product"), nullptr);
  EXPECT_EQ(*context.builtInTexts.Find("Product"), ZString("Lowdrift"));
  FT_Library fonts = FontLibraryHandle();
  ASSERT_NE(fonts, nullptr) << "each module holds the font library";
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(fonts, &major, &minor, &patch);
  EXPECT_EQ(major, 2);

  ZModuleDecRef(a);
  ZModuleDecRef(a2);
  EXPECT_EQ(ZModuleRegistry::Find("A"), nullptr);
  EXPECT_TRUE(context.IsStarted());
  EXPECT_EQ(FontLibraryHandle(), fonts);
  ZModuleDecRef(b);
  EXPECT_FALSE(context.IsStarted());
  EXPECT_EQ(FontLibraryHandle(), nullptr);
  EXPECT_EQ(Counter().shutdowns, shutdowns + 1);
  EXPECT_EQ(context.builtInTexts.Find("Product"), nullptr);

  ZModule* again = Enter("A");
  EXPECT_TRUE(context.IsStarted());
  EXPECT_NE(FontLibraryHandle(), nullptr);
  EXPECT_EQ(Counter().starts, starts + 2);
  ZModuleDecRef(again);
  EXPECT_FALSE(context.IsStarted());
}

TEST_F(ZModuleTest, StartUpRecordsTheLibraryAndTheCallingThread) {
  platform::SetFloatingPointControl(control_ & ~(platform::kFlushToZero |
                                                 platform::kDenormalsAreZero));
  ZModule* module = Enter("Lowdrift");
  const uint32_t control = platform::GetFloatingPointControl();
  EXPECT_NE(control & platform::kFlushToZero, 0u);
  EXPECT_NE(control & platform::kDenormalsAreZero, 0u);
  EXPECT_NE(module->GetMainThread(), 0u);
  EXPECT_EQ(module->GetDocumentText(), ZString("Doc"));
  // Linked into this test program, the library's file is the program.
  EXPECT_TRUE(FileIsRegular(module->GetFilePath()));
  EXPECT_EQ(module->GetFilePath().At(0), u'/');
  EXPECT_EQ(module->GetModuleName(), GetFileTitle(module->GetFilePath()));
  testing::internal::CaptureStdout();
  module->GetConsole().WriteLine("console line");
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "console line\n");
  ZModuleDecRef(module);
}

TEST_F(ZModuleTest, AFailingConstructionRegistersNothing) {
  ZModuleRegistry::SetFactory([]() -> std::unique_ptr<ZModule> {
    throw ZException(ZString(), "WinSock could not be initialized.", ZException::kNetworkFailure);
  });
  EXPECT_THROW(ZModuleAddRef("Broken"), ZException);
  ZModuleRegistry::SetFactory(nullptr);
  EXPECT_EQ(ZModuleRegistry::Find("Broken"), nullptr);
  // The module lock was released: a later entry works.
  ZModuleDecRef(Enter("Working"));
}

// The module tells the FFT planner which threads run audio blocks: a set-up made in one never
// measures, however the process plans elsewhere.
TEST_F(ZModuleTest, FFTSetUpsInsideAnAudioBlockNeverMeasure) {
  ZModule* module = Enter("A");
  const ipp::FFTPlanning planning = ipp::FFTGetPlanning();
  ipp::FFTSetPlanning(ipp::FFTPlanning::Measured);
  const long measured = ipp::FFTMeasuredPlanCount();
  ipp::FFTSizes sizes;
  ASSERT_TRUE(ipp::FFTGetSizeR<float>(12, sizes));
  std::unique_ptr<void, ipp::Deleter> spec(ipp::Malloc(sizes.specBytes));
  std::unique_ptr<void, ipp::Deleter> init(ipp::Malloc(sizes.initBytes));
  {
    const ZAudioThreadScope block;
    EXPECT_NE(ipp::FFTInitR<float>(12, ipp::FFTScaling::NoDivide, spec.get(), init.get()),
              nullptr);
  }
  EXPECT_EQ(ipp::FFTMeasuredPlanCount(), measured);
  ipp::FFTSetPlanning(planning);
  ZModuleDecRef(module);
}

TEST(ZModuleThreads, InstancesComeAndGoOnManyThreads) {
  ZLibraryContext& context = ZLibraryContext::Get();
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([t] {
      const ZString name = t % 2 == 0 ? ZString("Lowdrift") : ZString("Other");
      for (int i = 0; i < 150; ++i) {
        ZModule* module = nullptr;
        while (module == nullptr) {
          ZModuleAddRef(name);
          module = ZModuleRegistry::FindAndAddRef(name);
        }
        // While a reference is held the context stays up, so its pool may be started.
        if (i % 50 == 0) ZThreadPool::Started();
        ZModuleDecRef(module);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(ZModuleRegistry::Count(), 0);
  EXPECT_FALSE(context.IsStarted());
  EXPECT_EQ(context.taskPool.WorkerCount(), 0);
}

}  // namespace
