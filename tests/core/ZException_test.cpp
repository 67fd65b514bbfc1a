#include "core/ZException.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

ZString LongText(char fill) {
  return ZString::FromCString(std::string(100, fill).c_str());
}

TEST(ZException, CarriesContextMessageAndCode) {
  const ZException e({}, "Could not acquire lock.", ZException::kGeneral);
  EXPECT_TRUE(e.GetContext().IsEmpty());
  EXPECT_EQ(e.GetMessage(), ZString("Could not acquire lock."));
  EXPECT_EQ(e.GetCode(), 0);
}

TEST(ZException, CodesNameTheClassesOfFailure) {
  EXPECT_EQ(ZException::kServiceNotOffered, 1);
  EXPECT_EQ(ZException::kArgumentOutOfRange, 2);
  EXPECT_EQ(ZException::kInvalidStreamContent, 256);
  EXPECT_EQ(ZException::kCannotOpen, 257);
  EXPECT_EQ(ZException::kStreamNotSetUp, 258);
  EXPECT_EQ(ZException::kNetworkFailure, 512);
  EXPECT_EQ(ZException::kMalformedHTTPReply, 513);
  EXPECT_EQ(ZException::kGraphicsDeviceFailure, 768);
}

TEST(ZException, ACopySharesTheMessageBlockAndOutlivesTheOriginal) {
  auto* original = new ZException({}, LongText('m'), 256);
  const ZException copy(*original);
  EXPECT_EQ(copy.GetMessage().Units(), original->GetMessage().Units());
  EXPECT_EQ(copy.GetMessage().ShareCount(), 2);
  delete original;
  EXPECT_EQ(copy.GetMessage().ShareCount(), 1);
  EXPECT_EQ(copy.GetMessage(), LongText('m'));
  EXPECT_EQ(copy.GetCode(), 256);
}

// A method that follows the two-handler convention: false on any failure.
bool GuardedStep(void (*body)()) {
  try {
    body();
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZTestHost::ZEditor::GuardedStep");
    return false;
  }
}

TEST(ZException, TheConventionTurnsEveryFailureIntoTheFailureResult) {
  EXPECT_TRUE(GuardedStep([] {}));
  EXPECT_FALSE(GuardedStep([] { throw ZException({}, "Invalid seek origin.", 2); }));
  EXPECT_FALSE(GuardedStep([] { throw std::bad_alloc(); }));
  EXPECT_FALSE(GuardedStep([] { throw std::runtime_error("x"); }));
  EXPECT_FALSE(GuardedStep([] { throw 42; }));
}

TEST(ZException, SystemExceptionReportNamesTheMethod) {
  EXPECT_EQ(ZSystemExceptionText("ZAudioPluginAAXAdapter::EffectInit"),
            ZString("SYSTEM EXCEPTION! ZAudioPluginAAXAdapter::EffectInit"));
  const ZString longName = LongText('n');
  EXPECT_EQ(ZSystemExceptionText(longName).Mid(18, 100), longName);
}

TEST(ZException, ARethrowingHandlerPassesTheVeryMessageOn) {
  const ZString message = LongText('r');
  try {
    try {
      throw ZException({}, message, 257);
    } catch (const ZException&) {
      throw;
    }
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().Units(), message.Units());
    EXPECT_EQ(e.GetCode(), 257);
  }
}

}  // namespace
