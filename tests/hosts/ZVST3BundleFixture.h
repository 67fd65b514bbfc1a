#pragma once
// A test that opens the plug-in library's VST3 bundle as a host does: module entry, factory;
// module exit at the end.

#include <gtest/gtest.h>

#include <string>

#include "tests/hosts/ZTestBundle.h"
#include "tests/hosts/ZVST3TestHost.h"

class ZVST3BundleFixture : public ::testing::Test {
 protected:
  explicit ZVST3BundleFixture(const std::string& library = ZTestBundleLibraryPath())
      : library_(library) {}
  void SetUp() override {
    ASSERT_NE(library_.Handle(), nullptr) << dlerror();
    auto* moduleEntry = library_.Symbol<bool(void*)>("ModuleEntry");
    getFactory_ = library_.Symbol<vst3test::IPluginFactory*()>("GetPluginFactory");
    ASSERT_NE(moduleEntry, nullptr);
    ASSERT_NE(getFactory_, nullptr);
    ASSERT_TRUE(moduleEntry(library_.Handle()));
    factory_ = vst3test::InterfacePtr<vst3test::IPluginFactory>::Adopt(getFactory_());
    ASSERT_TRUE(factory_);
  }
  void TearDown() override {
    factory_ = {};
    auto* moduleExit = library_.Symbol<bool()>("ModuleExit");
    ASSERT_NE(moduleExit, nullptr);
    EXPECT_TRUE(moduleExit());
  }

  ZLoadedLibrary library_;
  vst3test::IPluginFactory* (*getFactory_)() = nullptr;
  vst3test::InterfacePtr<vst3test::IPluginFactory> factory_;
};
