#include "hosts/vst2/ZVST2Entry.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "tests/core/ZTempHome.h"
#include "tests/core/ZWarningBoxes.h"
#include "tests/hosts/ZGainTestPlugin.h"
#include "tests/hosts/ZTestBundle.h"
#include "tests/hosts/ZVST2TestHost.h"

namespace {

namespace vst2 = platform::vst2;

using MainFunction = vst2::AEffect* (*)(vst2::audioMasterCallback);

// The library, opened as a host opens it.
class LoadedLibrary {
 public:
  LoadedLibrary() : handle_(dlopen(ZTestVST2LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  MainFunction Find(const char* name) const {
    return reinterpret_cast<MainFunction>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

TEST(ZVST2Entry, CreatesAnAdapterAroundTheProductPlugin) {
  ZVST2TestHost host;
  ZAudioPluginVSTAdapter* adapter =
      ZVST2DispatchCreateInstance(kVST2PluginName, "", kVST2UniqueId, &ZVST2TestHost::Callback);
  ASSERT_NE(adapter, nullptr);
  host.effect = adapter->getAeffect();
  EXPECT_EQ(host.effect->uniqueID, vst2::FourCharCode('L', 'd', 'f', 't'));
  EXPECT_EQ(*adapter->GetPlugin()->GetPluginFormat(), ZString("VST"));
  EXPECT_NE(dynamic_cast<ZGainTestPlugin*>(adapter->GetPlugin()), nullptr);
}

TEST(ZVST2Entry, AFailedCreationShowsOneWarningAndGivesNoEffect) {
  ZVST2TestHost host;
  ZWarningBoxes boxes;
  EXPECT_EQ(ZVST2DispatchCreateInstance(kVST2PluginName, ZGainTestPlugin::kFailingSecondText,
                                        kVST2UniqueId, &ZVST2TestHost::Callback),
            nullptr);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(ZVST2Entry, TheLibraryExportsOneMainUnderThreeNames) {
  LoadedLibrary library;
  ASSERT_TRUE(library.IsOpen()) << dlerror();
  const MainFunction main = library.Find("VSTPluginMain");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(library.Find("main"), main);
  EXPECT_EQ(library.Find("MAIN"), main);
  EXPECT_NE(library.Find("ZVST2DispatchCreateInstance"), nullptr);
  // Nothing of the framework leaks out of the library.
  EXPECT_EQ(library.Find("CreatePlugin"), nullptr);
  EXPECT_EQ(library.Find("_ZN22ZAudioPluginVSTAdapter6resumeEv"), nullptr);

  ZVST2TestHost silent;
  silent.version = 0;
  EXPECT_EQ(main(&ZVST2TestHost::Callback), nullptr);
  EXPECT_EQ(silent.versionCalls, 1);
  EXPECT_EQ(main(nullptr), nullptr);
}

TEST(ZVST2Entry, AHostDrivesTheLoadedLibrary) {
  LoadedLibrary library;
  ASSERT_TRUE(library.IsOpen()) << dlerror();
  ZVST2TestHost host;
  host.effect = library.Find("VSTPluginMain")(&ZVST2TestHost::Callback);
  ASSERT_NE(host.effect, nullptr);
  EXPECT_EQ(host.effect->magic, vst2::kEffectMagic);
  EXPECT_EQ(host.effect->uniqueID, vst2::FourCharCode('L', 'd', 'f', 't'));
  EXPECT_EQ(host.effect->numInputs, 2);
  EXPECT_EQ(host.effect->numOutputs, 2);
  EXPECT_EQ(host.effect->numParams, 1);
  EXPECT_EQ(host.Text(vst2::effGetEffectName, 0), "Lowdrift");
  EXPECT_EQ(host.Text(vst2::effGetVendorString, 0), "Quorvane");
  EXPECT_EQ(host.Text(vst2::effGetParamName, 0), "Gain");
  std::string receive = "receiveVstMidiEvent";
  EXPECT_EQ(host.Dispatch(vst2::effCanDo, 0, 0, receive.data()), 1);

  host.Dispatch(vst2::effOpen);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  host.Dispatch(vst2::effSetBlockSize, 0, 128);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  host.SetParameter(0, 0.5f);
  std::vector<std::vector<float>> inputs(2, std::vector<float>(128, 0.5f));
  std::vector<std::vector<float>> outputs(2, std::vector<float>(128, 9.0f));
  host.Process(inputs, outputs, 128);
  EXPECT_FLOAT_EQ(outputs[0][127], 0.25f);
  EXPECT_FLOAT_EQ(outputs[1][0], 0.25f);
  host.Dispatch(vst2::effMainsChanged, 0, 0);
  host.Close();
}

}  // namespace
