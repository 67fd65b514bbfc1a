#pragma once
// Points HOME, the XDG folders and TMPDIR of the test process at a fresh temporary folder for
// the whole run, before any test looks a system folder up (the framework keeps the folders it
// looked up for the life of the process), and restores them at the end. Including this header
// registers it, once per test program.

#include <gtest/gtest.h>

#include <memory>

#include "tests/core/ZTempFolder.h"

class ZTempHome : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<ZTempFolder>();
    folder_->MakeFolder("home/.config");
    folder_->MakeFolder("tmp");
    folder_->Put("home/.config/user-dirs.dirs",
                 "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                 "XDG_MUSIC_DIR=\"/srv/music/\"\n");
    home_ = std::make_unique<ZScopedEnv>("HOME", folder_->Native("home"));
    config_ = std::make_unique<ZScopedEnv>("XDG_CONFIG_HOME", std::nullopt);
    data_ = std::make_unique<ZScopedEnv>("XDG_DATA_HOME", folder_->Native("home/data"));
    temp_ = std::make_unique<ZScopedEnv>("TMPDIR", folder_->Native("tmp/"));
  }
  void TearDown() override {
    temp_.reset();
    data_.reset();
    config_.reset();
    home_.reset();
    folder_.reset();
  }

  static std::string Home() { return std::string(::getenv("HOME")); }

 private:
  std::unique_ptr<ZTempFolder> folder_;
  std::unique_ptr<ZScopedEnv> home_, config_, data_, temp_;
};

inline const auto* const kTempHomeEnvironment =
    ::testing::AddGlobalTestEnvironment(new ZTempHome);
