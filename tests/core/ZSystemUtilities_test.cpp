#include "core/ZSystemUtilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/ZException.h"
#include "platform/SystemError.h"
#include "platform/VirtualMemory.h"
#include "platform/WarningBox.h"

namespace {

TEST(ZSystemUtilities, ErrorTextsComeFromTheSystemOrSayThereIsNone) {
  ::mkdir("/", 0700);  // fails: the folder exists
  EXPECT_EQ(GetOsErrorText(), ZString("File exists"));
  platform::SetLastErrorCode(100000);
  EXPECT_EQ(GetOsErrorText(), ZString("No error description available."));
}

TEST(ZSystemUtilities, ResizingCommitsAndDecommitsWholePages) {
  const int64_t page = static_cast<int64_t>(platform::PageSize());
  EXPECT_EQ(ReserveVirtualMemory(0), nullptr);
  EXPECT_EQ(ReserveVirtualMemory(-1), nullptr);
  auto* base = static_cast<unsigned char*>(ReserveVirtualMemory(4 * page - 5));
  ASSERT_NE(base, nullptr);
  ResizeVirtualMemory(base, 0, 1);  // one whole page
  std::memset(base, 1, static_cast<size_t>(page));
  ResizeVirtualMemory(base, page, page + 1);  // a second page, reading as zero
  EXPECT_EQ(base[page], 0);
  base[page] = 2;
  ResizeVirtualMemory(base, page + page / 2, page + 1);  // same page count: nothing
  ResizeVirtualMemory(base, 2 * page, page);
  EXPECT_EQ(base[page - 1], 1);
  ResizeVirtualMemory(base, page, 2 * page);
  EXPECT_EQ(base[page], 0);
  ReleaseVirtualMemory(base);
  ReleaseVirtualMemory(nullptr);
}

TEST(ZSystemUtilities, AFailingResizeNamesTheSystemsReason) {
  const int64_t page = static_cast<int64_t>(platform::PageSize());
  void* base = ReserveVirtualMemory(page);
  try {
    ResizeVirtualMemory(base, page, 8 * page);  // beyond the reservation
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Error reallocating virtual memory: Bad address"));
    EXPECT_EQ(e.GetCode(), 0);
  }
  ReleaseVirtualMemory(base);
}

TEST(ZSystemUtilities, TheWarningBoxFlagIsSetExactlyWhileTheBoxShows) {
  std::string shown;
  bool flagWhileShown = false;
  auto previous = platform::SetWarningBoxPresenter([&](const std::string& text) {
    shown = text;
    flagWhileShown = IsWarningBoxShown();
  });
  ZString(u"Preset \u00FCber").ShowWarningBox();
  platform::SetWarningBoxPresenter(previous);
  EXPECT_EQ(shown,
            "Preset \xC3\xBC"
            "ber");
  EXPECT_TRUE(flagWhileShown);
  EXPECT_FALSE(IsWarningBoxShown());
}

}  // namespace
