#include "platform/vst3/Vst3EditControllerCore.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/vst3/Vst3Host.h"

namespace {

using namespace platform::vst3;

// Host objects whose references can be counted from outside.
template <class... Interfaces>
class HostObject : public RefCounted<Interfaces...> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<Interfaces...>(this, interfaceId, obj);
  }
  uint32 References() {
    this->addRef();
    return this->release();
  }
};

class Handler final : public HostObject<IComponentHandler, IComponentHandler2> {
 public:
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }
  tresult setDirty(TBool) override { return kResultOk; }
  tresult requestOpenEditor(FIDString) override { return kResultOk; }
  tresult startGroupEdit() override { return kResultOk; }
  tresult finishGroupEdit() override { return kResultOk; }
};

class PlainHandler final : public HostObject<IComponentHandler> {
 public:
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }
};

class Host final : public HostObject<IHostApplication> {
 public:
  tresult getName(String128 name) override {
    const std::u16string_view text = u"Test Host";
    name[text.copy(name, 127)] = u'\0';
    return kResultOk;
  }
  tresult createInstance(TUID, TUID, void** obj) override {
    *obj = nullptr;
    return kNotImplemented;
  }
};

TEST(Vst3EditControllerCore, InitialisesOnceAndTerminateLetsGoOfTheHost) {
  auto host = InterfacePtr<Host>::Adopt(new Host);
  auto handler = InterfacePtr<Handler>::Adopt(new Handler);
  EditControllerCore core;
  EXPECT_EQ(core.Initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
  EXPECT_EQ(core.Initialize(nullptr), kResultFalse);  // the second role of the same object
  EXPECT_EQ(host->References(), 2u);

  String128 name;
  ASSERT_TRUE(core.QueryHost<IHostApplication>());
  core.QueryHost<IHostApplication>()->getName(name);
  EXPECT_EQ(std::u16string(name), u"Test Host");
  EXPECT_FALSE(core.QueryHost<IComponentHandler>());

  EXPECT_EQ(core.SetComponentHandler(handler.get()), kResultOk);
  EXPECT_EQ(core.ComponentHandler(), handler.get());
  EXPECT_EQ(core.ComponentHandler2(), static_cast<IComponentHandler2*>(handler.get()));
  EXPECT_EQ(handler->References(), 3u);  // ours, the handler's and its second interface's
  core.Parameters().Add(0, u"Gain", 0, 0.5, ParameterInfo::kCanAutomate);

  EXPECT_EQ(core.Terminate(), kResultOk);
  EXPECT_EQ(core.Parameters().Count(), 0);
  EXPECT_EQ(core.ComponentHandler(), nullptr);
  EXPECT_EQ(host->References(), 1u);
  EXPECT_EQ(handler->References(), 1u);
  EXPECT_EQ(core.Initialize(nullptr), kResultOk);
}

TEST(Vst3EditControllerCore, AHandlerWithoutASecondInterfaceIsKeptAlone) {
  auto first = InterfacePtr<Handler>::Adopt(new Handler);
  auto plain = InterfacePtr<PlainHandler>::Adopt(new PlainHandler);
  EditControllerCore core;
  core.SetComponentHandler(first.get());
  core.SetComponentHandler(plain.get());
  EXPECT_EQ(core.ComponentHandler2(), nullptr);
  EXPECT_EQ(first->References(), 1u);
  core.SetComponentHandler(nullptr);
  EXPECT_EQ(core.ComponentHandler(), nullptr);
  EXPECT_EQ(plain->References(), 1u);
}

TEST(Vst3EditControllerCore, ParameterAnswersComeFromTheRegisteredList) {
  EditControllerCore core;
  core.Parameters().Add(0, u"Gain", 0, 0.5, ParameterInfo::kCanAutomate);
  core.Parameters().Add(32767, u"Bypass", 1, 0.0,
                        ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);

  ParameterInfo info{};
  ASSERT_EQ(core.GetParameterInfo(1, info), kResultOk);
  EXPECT_EQ(info.id, 32767u);
  EXPECT_EQ(core.GetParameterInfo(2, info), kInvalidArgument);
  EXPECT_EQ(core.GetParamNormalized(0), 0.5);
  EXPECT_EQ(core.SetParamNormalized(0, 0.75), kResultOk);
  EXPECT_EQ(core.GetParamNormalized(0), 0.75);
  EXPECT_EQ(core.SetParamNormalized(10000, 0.75), kResultFalse);
  EXPECT_EQ(core.GetParamNormalized(10000), 0.0);
  EXPECT_EQ(core.NormalizedParamToPlain(32767, 1.0), 1.0);
  EXPECT_EQ(core.NormalizedParamToPlain(0, 0.3), 0.3);
  EXPECT_EQ(core.PlainParamToNormalized(10000, 0.4), 0.4);
  EXPECT_EQ(core.SelectedUnit(), kRootUnitId);
  core.SelectUnit(3);
  EXPECT_EQ(core.SelectedUnit(), 3);
}

}  // namespace
