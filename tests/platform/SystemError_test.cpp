#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SystemError, KnownCodesHaveATextAndUnknownOnesNone) {
  EXPECT_EQ(platform::ErrorText(EEXIST).value_or(""), "File exists");
  EXPECT_FALSE(platform::ErrorText(0).has_value());
  EXPECT_FALSE(platform::ErrorText(100000).has_value());
  platform::SetLastErrorCode(ENOENT);
  EXPECT_EQ(platform::LastErrorCode(), ENOENT);
}

}  // namespace
