#include "plugin/parameters/ZParameterProxy.h"

#include <gtest/gtest.h>

#include <memory>

#include "../ZTestHostList.h"
#include "ZParameterTestOwner.h"
#include "plugin/parameters/ZParameterLinkOwner.h"

namespace {

// A lock that can never be taken.
class ZRefusingLock : public ZLockable {
 public:
  bool Lock(bool, bool, bool) override { return false; }
  void Unlock(bool) override { ++unlocks; }
  int unlocks = 0;
};

class ZLinkProxyTest : public ::testing::Test {
 protected:
  ZLinkProxyTest() : owner(&host) {
    for (int i = 0; i < 2; ++i) {
      auto link = std::make_unique<ZParameterLink>(&host);
      link->Value().GetValue().Set(0.25 * (i + 1));
      owner.GetLinks().Push(std::move(link));
    }
    owner.SetRangeParametersEnabled(true);
    owner.UpdateRangeParameters();
  }
  ZLinkParameterProxy& Proxy(int32_t slot, int32_t which) {
    return owner.GetSlotProxies(slot)->proxies[which];
  }

  ZTestHostList host;
  ZParameterLinkOwner owner;
};

TEST_F(ZLinkProxyTest, ProxiesAreNamedAndVersionedByPosition) {
  EXPECT_EQ(Proxy(0, 0).GetName(false), ZString("Parameter 1 Value"));
  EXPECT_EQ(Proxy(7, 2).GetName(true), ZString("Parameter 8 Range"));
  EXPECT_EQ(Proxy(3, 1).GetVersion(), 0);
  EXPECT_NE(Proxy(3, 1).GetFlagsA() & ZParameterBase::kHostFirst, 0);
  EXPECT_EQ(Proxy(4, 0).GetVersion(), 120000);
  EXPECT_EQ(Proxy(4, 0).GetFlagsA() & ZParameterBase::kHostFirst, 0);
  EXPECT_FALSE(owner.UpdateRangeParameters());
  owner.SetRangeParametersEnabled(false);
  EXPECT_TRUE(owner.UpdateRangeParameters());
  EXPECT_EQ(owner.GetSlotProxies(0), nullptr);
}

TEST_F(ZLinkProxyTest, ForwardsToTheLinkAtItsPosition) {
  EXPECT_DOUBLE_EQ(Proxy(1, 0).GetNormalized(), 0.5);
  EXPECT_TRUE(Proxy(0, 0).SetNormalized(0.75));
  EXPECT_DOUBLE_EQ(owner.GetLinks()[0]->Value().GetValue().Get(), 0.75);
  EXPECT_FALSE(Proxy(0, 0).SetNormalized(0.75));
  EXPECT_DOUBLE_EQ(Proxy(1, 1).GetDefaultNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(Proxy(0, 2).TextToNormalized(ZString("40")), 0.4);
  EXPECT_EQ(Proxy(0, 2).GetValueText(), owner.GetLinks()[0]->Range().GetValueText());
}

TEST_F(ZLinkProxyTest, EmptyPositionAnswersDefaultsButStillFiresItsOwnChange) {
  ZLinkParameterProxy& proxy = Proxy(2, 0);
  ZEventCounter changes;
  changes.Listen(proxy.OnChange);
  EXPECT_EQ(proxy.GetNormalized(), 0.0);
  // Without a target the proxy shows and reads its position as a plain parameter does.
  EXPECT_EQ(proxy.GetValueText(), ZString("0.0000"));
  EXPECT_FALSE(proxy.SetNormalized(0.5));
  EXPECT_FALSE(proxy.ApplyGainFactor(2.0));
  EXPECT_EQ(proxy.TextToNormalized(ZString("0.5000")), 0.5);
  proxy.Changed(0.5);
  EXPECT_EQ(changes.count, 1);
}

// Calls back into the proxy from the target's change event.
class ZReentrantListener : public ZEventLinks {
 public:
  explicit ZReentrantListener(ZParameterProxy& proxy) : proxy_(proxy) {}
  void OnChange(ZParameterEvent*) {
    innerResult = proxy_.SetNormalized(0.9);
    innerValue = proxy_.GetNormalized();
    ++calls;
  }
  bool innerResult = true;
  double innerValue = -1.0;
  int calls = 0;

 private:
  ZParameterProxy& proxy_;
};

TEST_F(ZLinkProxyTest, ReentryFromTheTargetGetsTheDefaultAtOnce) {
  ZLinkParameterProxy& proxy = Proxy(0, 0);
  ZReentrantListener listener(proxy);
  owner.GetLinks()[0]->Value().OnChange.AddListener(&listener, &ZReentrantListener::OnChange);
  proxy.Changed(0.6);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_FALSE(listener.innerResult);
  EXPECT_EQ(listener.innerValue, 0.0);
  EXPECT_DOUBLE_EQ(owner.GetLinks()[0]->Value().GetValue().Get(), 0.25);
  EXPECT_DOUBLE_EQ(proxy.GetNormalized(), 0.25);
}

TEST_F(ZLinkProxyTest, LockThatCannotBeTakenReachesNoTarget) {
  ZRefusingLock refusing;
  ZLinkParameterProxy& proxy = Proxy(0, 0);
  proxy.SetLock(&refusing);
  ZEventCounter targetChanges;
  targetChanges.Listen(owner.GetLinks()[0]->Value().OnChange);
  EXPECT_EQ(proxy.GetNormalized(), 0.0);
  EXPECT_FALSE(proxy.SetNormalized(0.9));
  EXPECT_EQ(proxy.GetValueText(), ZString());
  proxy.Changed(0.9);
  EXPECT_EQ(targetChanges.count, 0);
  EXPECT_DOUBLE_EQ(owner.GetLinks()[0]->Value().GetValue().Get(), 0.25);
  EXPECT_EQ(refusing.unlocks, 0);
}

TEST(ZParameterProxyTest, BaseProxyHasNoTargetAndIsNeverStored) {
  ZParameterProxy proxy;
  EXPECT_EQ(proxy.GetTarget(), nullptr);
  EXPECT_EQ(proxy.GetKind(), ZParameterBase::kKindNumber);
  EXPECT_EQ(proxy.GetValueObject(), nullptr);
  EXPECT_FALSE(proxy.IsTryLockOnly());
  EXPECT_EQ(proxy.GetNormalized(), 0.0);
}

}  // namespace
