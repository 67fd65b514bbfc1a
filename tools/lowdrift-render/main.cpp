// lowdrift-render: renders an audio file through a VST3 plug-in, loaded from its bundle as a
// host loads it. Run without files, it renders the built-in bass line through the product.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "io/audio/ZSampleBuffer.h"
#include "platform/FileSystem_linux.h"
#include "platform/LibraryPath_linux.h"
#include "platform/Terminal_linux.h"
#include "tools/lowdrift-render/ZBlockRenderer.h"
#include "tools/lowdrift-render/ZDemoSignal.h"
#include "tools/lowdrift-render/ZParameterLookup.h"
#include "tools/lowdrift-render/ZParameterValue.h"
#include "tools/lowdrift-render/ZRenderError.h"
#include "tools/lowdrift-render/ZRenderFiles.h"
#include "tools/lowdrift-render/ZRenderOptions.h"
#include "tools/lowdrift-render/ZRenderPlot.h"
#include "tools/lowdrift-render/ZRenderReport.h"
#include "tools/lowdrift-render/ZVST3Effect.h"
#include "tools/lowdrift-render/ZVST3Module.h"

namespace {

constexpr double kDemoRate = 48000.0;
constexpr const char* kDemoOutput = "demo-out.wav";
constexpr const char* kDemoPlot = "demo.png";
// A state file is a plug-in's settings; anything larger is not one.
constexpr int64_t kMaxStateBytes = int64_t{64} << 20;

enum ExitStatus { kDone = 0, kUnexpected = 1, kRefused = 2 };

// The product's bundle, where the build puts it relative to this program.
std::string DefaultPluginPath() {
  const std::string program = platform::LibraryFilePath();
  const std::string folder = program.substr(0, program.find_last_of('/') + 1);
  const std::string bundle =
      std::filesystem::path(folder + LOWDRIFT_DEFAULT_BUNDLE).lexically_normal().string();
  if (platform::GetFileKind(bundle) == platform::FileKind::kMissing)
    ThrowRenderError("The Lowdrift plug-in has not been built: there is no " + bundle +
                     ". Name another plug-in with --plugin.");
  return bundle;
}

void ListParameters(const ZVST3Effect& effect) {
  for (const ZVST3Parameter& parameter : effect.Parameters()) {
    std::printf("%s = %s (%s .. %s)\n", parameter.name.c_str(),
                effect.ValueText(parameter.id, effect.NormalizedValue(parameter.id)).c_str(),
                effect.ValueText(parameter.id, 0.0).c_str(),
                effect.ValueText(parameter.id, 1.0).c_str());
  }
}

template <class Byte>
void WriteBytes(const std::string& path, const std::vector<Byte>& bytes) {
  ZWriteFileSafely(path, [&](ZStream& stream) {
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  });
}

// Channels the effect runs with: a mono file goes through a wider plug-in as it stands on a
// mono track, copied to every channel; any other file proposes its own layout.
int32_t EffectChannels(const ZVST3Effect& effect, int32_t fileChannels) {
  const int32_t published = effect.DefaultChannelCount();
  return fileChannels == 1 && published > 1 ? published : fileChannels;
}

// The editor, or a window it opens, into a PNG file, on a window system of the plug-in's own:
// no display needed.
int WriteScreenshot(const ZRenderOptions& options) {
  const ZVST3Module module(options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath);
  const ZVST3Effect effect(module);
  if (!options.screenshotWindow.empty()) {
    effect.WriteEditorWindowScreenshot(options.screenshotPath, options.screenshotWindow);
  } else {
    effect.WriteEditorScreenshot(options.screenshotPath, options.screenshotScale,
                                 options.screenshotVariant);
  }
  if (!options.quiet) {
    std::printf("%s: %s -> %s\n", effect.Name().c_str(),
                options.screenshotWindow.empty() ? "editor" : options.screenshotWindow.c_str(),
                options.screenshotPath.c_str());
  }
  return kDone;
}

// The editor's HTML help into a folder, on a window system of the plug-in's own.
int WriteHelp(const ZRenderOptions& options) {
  const ZVST3Module module(options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath);
  const ZVST3Effect effect(module);
  effect.WriteEditorHelp(options.helpFolder, options.screenshotScale);
  if (!options.quiet) {
    std::printf("%s: help -> %s\n", effect.Name().c_str(), options.helpFolder.c_str());
  }
  return kDone;
}

int Run(const ZRenderOptions& options) {
  if (!options.screenshotPath.empty()) return WriteScreenshot(options);
  if (!options.helpFolder.empty()) return WriteHelp(options);
  const bool demo = options.inputPath.empty();
  const std::string plotPath = !options.plotPath.empty() ? options.plotPath : demo ? kDemoPlot : "";
  // The files first: a bad one is reported before the plug-in loads.
  ZSampleBuffer input;
  if (!options.listParameters) {
    ZCheckOutputPaths({demo ? kDemoOutput : options.outputPath, options.saveStatePath, plotPath});
  }
  if (!demo) ZRefuseOverwritingInput(options.inputPath, options.outputPath);
  if (!options.listParameters) {
    if (demo) {
      ZMakeDemoSignal(input, kDemoRate);
    } else {
      ZLoadInputFile(options.inputPath, input);
    }
  }
  std::vector<char> state;
  if (!options.statePath.empty()) state = ZReadWholeFile(options.statePath, kMaxStateBytes);

  const ZVST3Module module(options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath);
  ZVST3Effect effect(module);
  if (!options.statePath.empty()) effect.LoadState(state);
  std::vector<std::pair<const ZVST3Parameter*, double>> settings;
  for (const auto& [name, text] : options.parameters) {
    const ZVST3Parameter& parameter = ZFindParameter(effect.Parameters(), name);
    settings.emplace_back(&parameter, ZReadParameterValue(effect, parameter, text));
  }
  if (options.listParameters) {
    for (const auto& [parameter, value] : settings) effect.SetParameter(parameter->id, value);
    ListParameters(effect);
    return kDone;
  }

  const int32_t channels = EffectChannels(effect, input.GetChannelCount());
  effect.Configure(channels, input.GetSampleRate(), options.blockSize);
  // The settings reach the processor before the first sample; the renderer reads the latency
  // they bring as the blocks take them.
  for (const auto& [parameter, value] : settings) effect.SetParameter(parameter->id, value);
  effect.Process(nullptr, nullptr, 0);
  const std::vector<char> renderedState =
      options.saveStatePath.empty() ? std::vector<char>() : effect.SaveState();

  ZSampleBuffer output;
  ZRenderTiming timing;
  {
    ZProgressBar progress(!options.quiet && platform::StandardErrorIsTerminal());
    ZBlockRenderer renderer(effect, channels, options.blockSize);
    timing = renderer.Render(input, output, options.tail,
                             [&](double fraction) { progress.Update(fraction); });
  }
  // A plug-in of this system tells what its real-time blocks left out; an offline render, as
  // this one, should leave nothing out.
  using GlitchReport = void(uint64_t*, uint64_t*);
  void* const reported = module.Symbol("LowdriftConvolutionGlitches");
  if (auto* report = reinterpret_cast<GlitchReport*>(reported)) {
    report(&timing.lateResults, &timing.droppedBlocks);
    timing.glitchesReported = true;
  }

  // Everything is made before the first file is written.
  const std::vector<uint8_t> plot =
      plotPath.empty() ? std::vector<uint8_t>() : ZDrawRenderPlot(input, output);
  ZSaveAudioFile(demo ? kDemoOutput : options.outputPath, output);
  if (!options.saveStatePath.empty()) WriteBytes(options.saveStatePath, renderedState);
  if (!plotPath.empty()) WriteBytes(plotPath, plot);
  if (!options.quiet) {
    std::printf("%s: %s -> %s\n", effect.Name().c_str(),
                demo ? "built-in bass line" : options.inputPath.c_str(),
                demo ? kDemoOutput : options.outputPath.c_str());
    std::fputs(ZRenderSummary(input, output, timing).c_str(), stdout);
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const ZRenderOptions options =
        ZParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(kRenderUsage, stdout);
      return kDone;
    }
    return Run(options);
  } catch (const ZException& e) {
    std::fprintf(stderr, "lowdrift-render: %s\n", e.GetMessage().ToUtf8().c_str());
    return kRefused;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lowdrift-render: %s\n", e.what());
    return kUnexpected;
  }
}
