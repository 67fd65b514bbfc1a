#include "platform/WarningBox.h"

#include <gtest/gtest.h>

namespace {

TEST(WarningBox, GoesToTheInstalledPresenter) {
  std::string shown;
  auto previous = platform::SetWarningBoxPresenter([&](const std::string& text) { shown = text; });
  platform::PresentWarningBox("Disk full");
  EXPECT_EQ(shown, "Disk full");
  platform::SetWarningBoxPresenter(previous);
}

}  // namespace
