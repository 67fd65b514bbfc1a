#include "io/ZSizeStream.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"

namespace {

class ZSizeStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 1000; ++i) data_.push_back(static_cast<char>(i));
    inner_.Write(data_.data(), 1000);
    inner_.Seek(200, 0);
  }
  std::string data_;
  ZMemoryStream inner_;
};

TEST_F(ZSizeStreamTest, ReadsOnlyItsWindow) {
  ZSizeStream window;
  window.Init(&inner_, 100, false, false);
  char buffer[300];
  EXPECT_EQ(window.Read(buffer, 60), 60);
  EXPECT_EQ(window.Read(buffer + 60, 240), 40);
  EXPECT_EQ(std::string(buffer, 100), data_.substr(200, 100));
  EXPECT_TRUE(window.IsEnd());
  EXPECT_EQ(window.Read(buffer, 10), 0);
  EXPECT_EQ(window.GetSize(), 100);
  EXPECT_EQ(window.GetSubstream(), &inner_);
}

TEST_F(ZSizeStreamTest, WritePastTheWindowKeepsWhatFitsAndThrows) {
  ZMemoryStream target;
  ZSizeStream window;
  window.Init(&target, 100, false, false);
  const std::string bytes(150, 'w');
  try {
    window.Write(bytes.data(), 150);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(),
              ZString("The stream cannot be written, because its size is out of range."));
    EXPECT_EQ(e.GetCode(), 256);
  }
  EXPECT_EQ(target.GetSize(), 100);
  EXPECT_EQ(window.GetPosition(), 100);
}

TEST_F(ZSizeStreamTest, SeekableWindowSeeksTheInnerStreamInsideItself) {
  ZSizeStream window;
  window.Init(&inner_, 100, true, false);
  window.Seek(500, 0);
  EXPECT_EQ(window.GetPosition(), 100);
  window.Seek(-10, 2);
  EXPECT_EQ(window.GetPosition(), 90);
  EXPECT_EQ(inner_.GetPosition(), 290);
  window.Seek(-200, 1);
  EXPECT_EQ(window.GetPosition(), 0);
  char byte;
  EXPECT_EQ(window.Read(&byte, 1), 1);
  EXPECT_EQ(byte, data_[200]);
  EXPECT_THROW(window.Seek(0, 5), ZException);
}

TEST_F(ZSizeStreamTest, ForwardOnlyWindowAcceptsOnlyItsOwnPosition) {
  ZSizeStream window;
  window.Init(&inner_, 100, false, false);
  window.Seek(0, 0);
  char buffer[5];
  window.Read(buffer, 5);
  window.Seek(5, 0);
  try {
    window.Seek(0, 1);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Seeking operation is forbidden for the size-stream."));
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST_F(ZSizeStreamTest, OwnedInnerIsDeletedAndOthersForgotten) {
  auto* owned = new ZMemoryStream;  // deleted by the window; ASan reports a leak otherwise
  {
    ZSizeStream window;
    window.Init(owned, 10, true, true);
    EXPECT_TRUE(window.IsOpen());
  }
  ZSizeStream window;
  window.Init(&inner_, 10, true, false);
  window.ReleaseInner();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(inner_.GetSize(), 1000);
}

}  // namespace
