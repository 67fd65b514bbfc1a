#pragma once
// The command line of lowdrift-render.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ZRenderOptions {
  // The largest host block the tool offers.
  static constexpr int32_t kMaxBlockSize = 65536;
  // The highest face variant --gui takes.
  static constexpr int32_t kMaxVariant = 99;

  std::string pluginPath;  // empty: the product's bundle next to the tool
  std::vector<std::pair<std::string, std::string>> parameters;  // (name, value text) in order
  std::string statePath;
  std::string saveStatePath;
  std::string plotPath;
  std::string screenshotPath;  // set: draws the editor into this PNG and renders nothing
  std::string screenshotWindow;  // set: the screenshot is of this window the editor opens
  std::string helpFolder;      // set: writes the editor's HTML help there and renders nothing
  double screenshotScale = 1.0;  // of the screenshot or the help's pictures
  int32_t screenshotVariant = -1;  // the screenshot's face variant; -1: the user's
  int32_t blockSize = 512;
  bool tail = false;
  bool listParameters = false;
  bool quiet = false;
  bool help = false;
  std::string inputPath;  // empty: the built-in demonstration
  std::string outputPath;
};

// Reads the arguments after the program's name. Throws ZException, with the usage's line
// about the option in question, for anything it cannot take.
ZRenderOptions ZParseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const kRenderUsage;
