#include "tools/lowdrift-render/ZRenderOptions.h"

#include <charconv>

#include "tools/lowdrift-render/ZRenderError.h"

const char* const kRenderUsage =
    "Usage: lowdrift-render [options] [INPUT OUTPUT]\n"
    "Renders INPUT (WAV, AIFF or FLAC) through a VST3 plug-in into OUTPUT (FLAC for a name\n"
    "ending in .flac, else WAV) at the input's rate, channels and sample format. Without files\n"
    "it renders a built-in bass line into demo-out.wav and draws demo.png.\n"
    "\n"
    "  --plugin PATH         the plug-in's .vst3 bundle (default: the built Lowdrift.vst3)\n"
    "  --param NAME=VALUE    sets a parameter from its own text, e.g.\n"
    "                        --param \"Gain (Amp)=-3.00 dB\"; repeatable, applied after --state\n"
    "  --state FILE          loads a plug-in state\n"
    "  --save-state FILE     writes the plug-in's state, as rendered\n"
    "  --block N             host block size in samples (default 512)\n"
    "  --tail                renders the plug-in's tail after the input\n"
    "  --list-params         lists the parameters (name, current value, range) and stops\n"
    "  --plot FILE.png       draws waveform and spectrum of input and output\n"
    "  --screenshot FILE.png draws the plug-in's editor off screen and stops\n"
    "  --export-help FOLDER  writes the editor's HTML help (FOLDER/index.html, FOLDER/images/)\n"
    "                        off screen and stops\n"
    "  --scale S             the screenshot's or help's scale, 0.25 to 4 (default 1)\n"
    "  --gui N               the screenshot's face variant from 0 (default: the one the\n"
    "                        user chose)\n"
    "  --window NAME         the screenshot is of a window the editor opens, at its own size:\n"
    "                        rack, presets, plugin-presets, settings-menu, value-entry,\n"
    "                        message-box or file-dialog\n"
    "  --quiet               prints neither progress nor summary\n"
    "Exit status: 0 done, 2 the render could not be done (the message says why).\n";

namespace {

[[noreturn]] void Refuse(const std::string& message) {
  ThrowRenderError(message + "\nTry lowdrift-render --help.");
}

int32_t ParseBlockSize(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > ZRenderOptions::kMaxBlockSize)
    Refuse("--block takes a whole number of samples from 1 to " +
           std::to_string(ZRenderOptions::kMaxBlockSize) + ", not \"" + text + "\".");
  return value;
}

double ParseScale(const std::string& text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 0.25) ||
      !(value <= 4.0))
    Refuse("--scale takes a number from 0.25 to 4, not \"" + text + "\".");
  return value;
}

int32_t ParseVariant(const std::string& text) {
  int32_t value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > ZRenderOptions::kMaxVariant)
    Refuse("--gui takes a face variant from 0 to " + std::to_string(ZRenderOptions::kMaxVariant) +
           ", not \"" + text + "\".");
  return value;
}

}  // namespace

ZRenderOptions ZParseRenderOptions(const std::vector<std::string>& arguments) {
  ZRenderOptions options;
  std::vector<std::string> files;
  bool scaleGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) Refuse(argument + " needs a value.");
      return arguments[++i];
    };
    if (argument == "--plugin") {
      options.pluginPath = value();
    } else if (argument == "--param") {
      const std::string& setting = value();
      const size_t equals = setting.find('=');
      if (equals == std::string::npos || equals == 0)
        Refuse("--param takes NAME=VALUE, not \"" + setting + "\".");
      options.parameters.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
    } else if (argument == "--state") {
      options.statePath = value();
    } else if (argument == "--save-state") {
      options.saveStatePath = value();
    } else if (argument == "--block") {
      options.blockSize = ParseBlockSize(value());
    } else if (argument == "--plot") {
      options.plotPath = value();
    } else if (argument == "--screenshot") {
      options.screenshotPath = value();
    } else if (argument == "--window") {
      options.screenshotWindow = value();
    } else if (argument == "--export-help") {
      options.helpFolder = value();
    } else if (argument == "--scale") {
      options.screenshotScale = ParseScale(value());
      scaleGiven = true;
    } else if (argument == "--gui") {
      options.screenshotVariant = ParseVariant(value());
    } else if (argument == "--tail") {
      options.tail = true;
    } else if (argument == "--list-params") {
      options.listParameters = true;
    } else if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      Refuse("Unknown option " + argument + ".");
    } else {
      files.push_back(argument);
    }
  }
  const bool drawsEditor = !options.screenshotPath.empty() || !options.helpFolder.empty();
  if (scaleGiven && !drawsEditor) Refuse("--scale goes with --screenshot or --export-help.");
  if (options.screenshotVariant >= 0 && options.screenshotPath.empty())
    Refuse("--gui goes with --screenshot.");
  if (!options.screenshotWindow.empty() && options.screenshotPath.empty())
    Refuse("--window goes with --screenshot.");
  if (!options.screenshotWindow.empty() && (scaleGiven || options.screenshotVariant >= 0))
    Refuse("--scale and --gui draw the editor's face: give neither with --window.");
  if (!options.screenshotPath.empty() && !options.helpFolder.empty())
    Refuse("Give either --screenshot or --export-help.");
  if (drawsEditor && !files.empty())
    Refuse("--screenshot and --export-help render no audio: give no files with them.");
  if (files.size() == 1) Refuse("Name the output file after the input " + files[0] + ".");
  if (files.size() > 2) Refuse("Too many files: give one input and one output.");
  if (files.size() == 2) {
    options.inputPath = files[0];
    options.outputPath = files[1];
  }
  return options;
}
