// lowdrift-render run as a user runs it, against the test plug-ins' bundles and the product's.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/core/ZTempFolder.h"
#include "tests/tools/ZToolRun.h"
#include "tests/ZTestPaths.h"

namespace {

const std::string kGain = kGainBundle;

// Runs the render tool in folder's "work" folder.
ToolRun RunTool(const ZTempFolder& folder, const std::vector<std::string>& arguments) {
  return RunToolIn(kRenderTool, folder, arguments);
}

void PutLE(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// A WAV file built by hand: channel c of frame i is samples[c][i], as 32-bit floats or as
// integers of bits bits scaled by 2^(bits-1) - 1.
std::string WAV(const std::vector<std::vector<float>>& samples, uint32_t rate, int bits = 32,
                bool isFloat = true) {
  const auto channels = static_cast<uint32_t>(samples.size());
  const auto frames = static_cast<uint32_t>(samples[0].size());
  const uint32_t frameBytes = channels * static_cast<uint32_t>(bits) / 8;
  const uint32_t dataBytes = frames * frameBytes;
  std::string bytes = "RIFF";
  PutLE(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  PutLE(bytes, 16, 4);
  PutLE(bytes, isFloat ? 3 : 1, 2);
  PutLE(bytes, channels, 2);
  PutLE(bytes, rate, 4);
  PutLE(bytes, rate * frameBytes, 4);
  PutLE(bytes, frameBytes, 2);
  PutLE(bytes, static_cast<uint32_t>(bits), 2);
  bytes += "data";
  PutLE(bytes, dataBytes, 4);
  const double full = std::ldexp(1.0, bits - 1) - 1.0;
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint32_t c = 0; c < channels; ++c) {
      uint32_t word = 0;
      if (isFloat) {
        std::memcpy(&word, &samples[c][i], 4);
      } else {
        word = static_cast<uint32_t>(static_cast<int32_t>(std::lrint(samples[c][i] * full)));
      }
      PutLE(bytes, word, bits / 8);
    }
  }
  return bytes;
}

// A second of a 997 Hz sine at -2 dBFS on every channel, each channel a little later in phase.
std::vector<std::vector<float>> Sine(int channels) {
  std::vector<std::vector<float>> samples(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < 48000; ++i)
      samples[c].push_back(static_cast<float>(
          0.794 * std::sin(2.0 * std::numbers::pi * 997.0 * i / 48000.0 + 0.3 * c)));
  return samples;
}

// Every sample of out, over its input sample, in dB; only samples above -80 dBFS count.
void ExpectGainInDecibels(const std::vector<std::vector<float>>& in, const ZSampleBuffer& out,
                          double decibels) {
  ASSERT_EQ(out.GetChannelCount(), static_cast<int32_t>(in.size()));
  ASSERT_EQ(out.GetLength(), static_cast<int32_t>(in[0].size()));
  int32_t wrong = 0;
  for (int32_t c = 0; c < out.GetChannelCount(); ++c) {
    for (int32_t i = 0; i < out.GetLength(); ++i) {
      if (std::fabs(in[c][i]) < 1e-4f) continue;
      const double ratio = 20.0 * std::log10(std::fabs(out.GetChannel(c)[i] / in[c][i]));
      if (std::fabs(ratio - decibels) > 1e-4 && wrong++ < 5)
        ADD_FAILURE() << "channel " << c << " sample " << i << ": " << ratio << " dB";
    }
  }
  EXPECT_EQ(wrong, 0);
}

void Load(const ZTempFolder& folder, const std::string& name, ZSampleBuffer& buffer) {
  buffer.LoadWAVFile(folder.Path("work/" + name));
}

struct GainCase {
  int channels;
  int block;
};

class ZRenderToolGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(ZRenderToolGain, HalfGainIsSixDecibelsLowerSampleForSample) {
  const ZTempFolder folder;
  const auto sine = Sine(GetParam().channels);
  folder.Put("work/in.wav", WAV(sine, 48000));
  const ToolRun run = RunTool(folder, {"--plugin", kGain, "--param", "Gain=0.5", "--block",
                                       std::to_string(GetParam().block), "in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  ZSampleBuffer out;
  Load(folder, "out.wav", out);
  EXPECT_TRUE(out.IsFloatSource());
  EXPECT_EQ(out.GetSampleRate(), 48000.0);
  ExpectGainInDecibels(sine, out, 20.0 * std::log10(0.5));
  EXPECT_NE(run.out.find("Latency:     0 samples"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Output:      peak -8.02 dBFS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Glitches:    0 late convolution results, 0 dropped blocks"),
            std::string::npos)
      << run.out;
}

// Mono goes through the stereo plug-in on both channels and comes back mono; an odd block size
// leaves a short last block.
INSTANTIATE_TEST_SUITE_P(Layouts, ZRenderToolGain,
                         ::testing::Values(GainCase{2, 512}, GainCase{1, 512}, GainCase{2, 37}),
                         [](const auto& info) {
                           return std::to_string(info.param.channels) + "ChannelsBlock" +
                                  std::to_string(info.param.block);
                         });

TEST(ZRenderTool, TheOutputIsAlignedByTheReportedLatency) {
  const ZTempFolder folder;
  const auto sine = Sine(2);
  folder.Put("work/in.wav", WAV(sine, 48000));
  const ToolRun run =
      RunTool(folder, {"--plugin", kDelayBundle, "--block", "128", "in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Latency:     300 samples"), std::string::npos) << run.out;
  ZSampleBuffer out;
  Load(folder, "out.wav", out);
  ASSERT_EQ(out.GetLength(), 48000);
  int32_t wrong = 0;
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < out.GetLength(); ++i)
      if (out.GetChannel(c)[i] != sine[c][i] && wrong++ < 5)
        ADD_FAILURE() << "channel " << c << " sample " << i;
  EXPECT_EQ(wrong, 0);
}

// A setting that moves the latency takes effect with the blocks that follow it: the output is
// aligned by the figure in force when it is cut, not the one read before the first block.
TEST(ZRenderTool, TheOutputIsAlignedByTheLatencyASettingBrings) {
  const ZTempFolder folder;
  const auto sine = Sine(2);
  folder.Put("work/in.wav", WAV(sine, 48000));
  const ToolRun run = RunTool(folder, {"--plugin", kDelayBundle, "--param", "Delay=600",
                                       "--block", "128", "in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Latency:     600 samples"), std::string::npos) << run.out;
  ZSampleBuffer out;
  Load(folder, "out.wav", out);
  ASSERT_EQ(out.GetLength(), 48000);
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_TRUE(std::equal(sine[c].begin(), sine[c].end(), out.GetChannel(c))) << c;
}

struct FormatCase {
  int bits;  // of the input WAV
  bool isFloat;
  const char* output;
  int writtenBits;  // of the output
};

class ZRenderToolFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ZRenderToolFormat, TheOutputKeepsTheInputsFormat) {
  const FormatCase& format = GetParam();
  const ZTempFolder folder;
  const auto sine = Sine(2);
  folder.Put("work/in.wav", WAV(sine, 44100, format.bits, format.isFloat));
  const ToolRun run =
      RunTool(folder, {"--plugin", kGain, "--param", "Gain=0.5", "in.wav", format.output});
  ASSERT_EQ(run.status, 0) << run.err;
  ZSampleBuffer out;
  out.LoadAudioFile(folder.Path(std::string("work/") + format.output));
  EXPECT_EQ(out.GetSampleRate(), 44100.0);
  EXPECT_EQ(out.GetBitDepth(), format.writtenBits);
  ASSERT_EQ(out.GetChannelCount(), 2);
  ASSERT_EQ(out.GetLength(), 48000);
  // Steps of the coarser of the two integer widths: one for each conversion, and one for the
  // FLAC writer, which truncates.
  const double step = 1.0 / (std::ldexp(1.0, std::min(format.bits, format.writtenBits) - 1) - 1);
  double worst = 0.0;
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < out.GetLength(); ++i)
      worst = std::max(worst, std::fabs(out.GetChannel(c)[i] - 0.5 * sine[c][i]));
  EXPECT_LE(worst, 3 * step);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ZRenderToolFormat,
    ::testing::Values(FormatCase{16, false, "out.wav", 16}, FormatCase{24, false, "out.wav", 24},
                      FormatCase{32, false, "out.wav", 32}, FormatCase{32, true, "out.wav", 32},
                      FormatCase{16, false, "out.flac", 16}, FormatCase{32, true, "out.flac", 24}),
    [](const auto& info) {
      return std::to_string(info.param.bits) + (info.param.isFloat ? "Float" : "Int") + "To" +
             (std::string(info.param.output).ends_with("flac") ? "FLAC" : "WAV");
    });

TEST(ZRenderTool, ASavedStateRendersIdentically) {
  const ZTempFolder folder;
  const auto sine = Sine(2);
  folder.Put("work/in.wav", WAV(sine, 48000));
  const ToolRun saved = RunTool(folder, {"--plugin", kGain, "--param", "Gain=0.25", "--save-state",
                                         "quarter.state", "--quiet", "in.wav", "first.wav"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(saved.out.empty()) << "--quiet prints nothing: " << saved.out;
  const ToolRun loaded = RunTool(
      folder, {"--plugin", kGain, "--state", "quarter.state", "--quiet", "in.wav", "second.wav"});
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(folder.Get("work/first.wav"), folder.Get("work/second.wav"));
  ZSampleBuffer second;
  Load(folder, "second.wav", second);
  ExpectGainInDecibels(sine, second, 20.0 * std::log10(0.25));
}

TEST(ZRenderTool, BadInputIsRefusedAndNothingIsWritten) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // a part of what the tool must say
  };
  const std::string noEntry = kNoEntryBundle;
  const Case cases[] = {
      {{"--plugin", kGain, "missing.wav", "out.wav"}, "The input missing.wav could not be read"},
      {{"--plugin", kGain, "--param", "Gian=0.5", "in.wav", "out.wav"},
       "no parameter \"Gian\". Closest: \"Gain\""},
      {{"--plugin", kGain, "--state", "garbage.state", "in.wav", "out.wav"},
       "could not read the state"},
      {{"--plugin", kGain, "--state", "missing.state", "in.wav", "out.wav"}, "missing.state"},
      {{"--plugin", noEntry, "in.wav", "out.wav"}, "it has no GetPluginFactory entry point"},
      {{"--plugin", "missing.vst3", "in.wav", "out.wav"}, "\"missing.vst3\" does not exist"},
      {{"--plugin", kGain, "--block", "0", "in.wav", "out.wav"}, "--block takes"},
      {{"--plugin", kGain, "in.wav"}, "Name the output file"},
      {{"--plugin", kGain, "--param", "Gain=loud", "in.wav", "out.wav"},
       "cannot read \"loud\" as a value of Gain"},
      {{"--plugin", kGain, "in.wav", "in.wav"}, "The output in.wav is the input"},
      {{"--plugin", kGain, "in.wav", "../work/in.wav"}, "is the input"},
      {{"--plugin", kGain, "--screenshot", "shot.png", "in.wav", "out.wav"}, "render no audio"},
      {{"--plugin", kGain, "--screenshot", "shot.png", "--scale", "0"}, "--scale takes"},
      {{"--plugin", kGain, "--scale", "2"}, "--scale goes with --screenshot"},
      {{"--plugin", kGain, "--gui", "1"}, "--gui goes with --screenshot"},
      {{"--plugin", kGain, "--screenshot", "shot.png", "--gui", "x"}, "--gui takes"},
      {{"--plugin", kGain, "--screenshot", "shot.png", "--gui", "0"}, "face 0 could not be drawn"},
      {{"--plugin", kDelayBundle, "--screenshot", "shot.png"}, "has no editor"},
      {{"--plugin", kGain, "--export-help", "help", "--screenshot", "shot.png"}, "Give either"},
      {{"--plugin", kGain, "--window", "rack"}, "--window goes with --screenshot"},
      {{"--plugin", kGain, "--screenshot", "shot.png", "--window", "rack", "--scale", "2"},
       "give neither with --window"},
      {{"--plugin", kGain, "--screenshot", "shot.png", "--window", "rack"},
       "opens no window \"rack\""},
      {{"--plugin", kDelayBundle, "--screenshot", "shot.png", "--window", "rack"}, "has no editor"},
      {{"--plugin", kGain, "--export-help", "help", "in.wav", "out.wav"}, "render no audio"},
      {{"--plugin", kGain, "--export-help", "help"}, "help could not be written into help"},
      // Every output is checked before anything renders.
      {{"--plugin", kGain, "--plot", "none/x.png", "in.wav", "out.wav"},
       "The output none/x.png cannot be written: there is no folder none."},
      {{"--plugin", kGain, "--save-state", "none/x.state", "in.wav", "out.wav"},
       "there is no folder none"},
      {{"--plugin", kGain, "in.wav", "none/out.wav"}, "there is no folder none"},
      {{"--plugin", kGain, "in.wav", ".."}, "The output .. is a folder"},
      {{"--plugin", kGain, "in.wav", "pipe"}, "The output pipe is not a regular file"},
      {{"--plugin", kGain, "--plot", "none/x.png"}, "there is no folder none"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    const ZTempFolder folder;
    folder.Put("work/in.wav", WAV(Sine(1), 48000));
    folder.Put("work/garbage.state", "this is no plug-in state");
    ASSERT_EQ(::mkfifo(folder.Native("work/pipe").c_str(), 0600), 0);
    std::vector<std::string> arguments = {"--save-state", "new.state", "--plot", "new.png"};
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
    const ToolRun run = RunTool(folder, arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(test.message), std::string::npos) << run.err;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Native("work")))
      files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"in.wav", "garbage.state", "pipe"}));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.Native("work/pipe")));
  }
}

TEST(ZRenderTool, WithoutFilesRendersTheDemonstrationAndItsPlot) {
  const ZTempFolder folder;
  const ToolRun run = RunTool(folder, {"--plugin", kGain});
  ASSERT_EQ(run.status, 0) << run.err;
  ZSampleBuffer out;
  Load(folder, "demo-out.wav", out);
  EXPECT_EQ(out.GetChannelCount(), 2);
  EXPECT_EQ(out.GetLength(), 4 * 48000);
  EXPECT_EQ(out.GetBitDepth(), 24);
  const std::string png = folder.Get("work/demo.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The title and the legend are written over the plain background of the top band.
  ZBitmap plot;
  plot.LoadPNG(ZString::FromUtf8(folder.Native("work/demo.png")));
  ASSERT_EQ(plot.Width(), 1200);
  int32_t written = 0;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < plot.Width(); ++x) {
      written += (plot.Pixels()[y * plot.Width() + x] & 0xFFFFFFu) != 0x16181Cu ? 1 : 0;
    }
  }
  EXPECT_GT(written, 200);
}

TEST(ZRenderTool, TheEditorIsDrawnOffScreenAtTheScaleAskedFor) {
  const ZTempFolder folder;
  const ToolRun run =
      RunTool(folder, {"--plugin", kGain, "--screenshot", "shot.png", "--scale", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  ZBitmap shot;
  shot.LoadPNG(ZString::FromUtf8(folder.Native("work/shot.png")));
  // The test plug-in's editor: 320 x 200 of one colour.
  EXPECT_EQ(shot.Width(), 640);
  EXPECT_EQ(shot.Height(), 400);
  EXPECT_EQ(shot.Pixels()[0], 0xFF2A6F4Du);
  EXPECT_EQ(shot.Pixels()[640 * 400 - 1], 0xFF2A6F4Du);
}

TEST(ZRenderTool, TheProductsHelpIsWrittenOffScreenAtTheScaleAskedFor) {
  const ZTempFolder folder;
  const ToolRun run = RunTool(folder, {"--export-help", "help", "--scale", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = folder.Get("work/help/index.html");
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_FALSE(folder.Get("work/help/help.css").empty());
  // The editor's own picture, at half its size.
  const size_t image = page.find("src=\"images/");
  ASSERT_NE(image, std::string::npos) << page;
  const std::string name = page.substr(image + 5, page.find('"', image + 5) - image - 5);
  ZBitmap shot;
  shot.LoadPNG(ZString::FromUtf8(folder.Native("work/help/" + name)));
  ZBitmap full;
  ASSERT_EQ(RunTool(folder, {"--screenshot", "full.png"}).status, 0);
  full.LoadPNG(ZString::FromUtf8(folder.Native("work/full.png")));
  EXPECT_EQ(shot.Width(), (full.Width() + 1) / 2);
  // The windows the editor opens are in it too.
  EXPECT_NE(page.find("<div class=\"subwindow\">"), std::string::npos);
  EXPECT_NE(page.find("<h1>Rack</h1>"), std::string::npos);
  EXPECT_FALSE(folder.Get("work/help/images/Rack.png").empty());
}

// The product's second face, whatever the user chose, at its own design size.
TEST(ZRenderTool, TheProductsOtherFaceIsDrawnOnRequest) {
  const ZTempFolder folder;
  const ToolRun run = RunTool(folder, {"--screenshot", "gui1.png", "--gui", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  ZBitmap shot;
  shot.LoadPNG(ZString::FromUtf8(folder.Native("work/gui1.png")));
  EXPECT_EQ(shot.Width(), 720);
  EXPECT_EQ(shot.Height(), 440);
  EXPECT_NE(RunTool(folder, {"--screenshot", "gui9.png", "--gui", "9"}).status, 0);
}

// A window the product's face opens, at its own size, and the names --help offers.
TEST(ZRenderTool, TheProductsRackWindowIsDrawnOnRequest) {
  const ZTempFolder folder;
  const ToolRun run = RunTool(folder, {"--screenshot", "rack.png", "--window", "rack"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("rack -> rack.png"), std::string::npos) << run.out;
  ZBitmap shot;
  shot.LoadPNG(ZString::FromUtf8(folder.Native("work/rack.png")));
  EXPECT_GT(shot.Width(), 400);
  EXPECT_GT(shot.Height(), 300);
  const ToolRun help = RunTool(folder, {"--help"});
  for (const char* name : {"rack", "presets", "plugin-presets", "settings-menu", "value-entry",
                           "message-box", "file-dialog"})
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
}

TEST(ZRenderTool, ListsParametersWithValueAndRange) {
  const ZTempFolder folder;
  const ToolRun run = RunTool(folder, {"--plugin", kGain, "--param", "gain=0.5", "--list-params"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Gain = 0.5"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Bypass = "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("MIDI CC"), std::string::npos) << "only what a host shows";
}

// What the product refuses to read is refused, a number outside a parameter's range too, a
// choice takes its item's index as well as its text, and the example that --help gives works
// with the product as it is, with the value shown as typed.
TEST(ZRenderTool, TheProductsParametersTakeOnlyTextsTheyRead) {
  const ZTempFolder folder;
  const ToolRun refused = RunTool(folder, {"--param", "Gate (Gate)=yes", "--list-params"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("cannot read \"yes\""), std::string::npos) << refused.err;

  // A number outside the range is refused with the range; a choice takes its index too.
  for (const char* number : {"Threshold (Gate)=12345", "Threshold (Gate)=inf"}) {
    const ToolRun outside = RunTool(folder, {"--param", number, "--list-params"});
    EXPECT_EQ(outside.status, 2) << number;
    EXPECT_NE(outside.err.find("outside the range of Threshold (Gate): -80.0 dB .. -8.76 dB"),
              std::string::npos)
        << outside.err;
  }
  const ToolRun items = RunTool(folder, {"--param", "Model (Cabinet)=2", "--param",
                                         "Separation (Sub)=3", "--param", "Gate (Gate)=1",
                                         "--param", "Threshold (Gate)=-8.76", "--list-params"});
  ASSERT_EQ(items.status, 0) << items.err;
  for (const char* listed : {"Model (Cabinet) = 4x10", "Separation (Sub) = 24 dB/oct",
                             "Gate (Gate) = On", "Threshold (Gate) = -8.76 dB"})
    EXPECT_NE(items.out.find(listed), std::string::npos) << listed << "\n" << items.out;
  const ToolRun noItem = RunTool(folder, {"--param", "Model (Cabinet)=4", "--list-params"});
  EXPECT_EQ(noItem.status, 2);
  EXPECT_NE(noItem.err.find("its items are 0 (1x15) .. 3 (8x10)"), std::string::npos) << noItem.err;

  const ToolRun help = RunTool(folder, {"--help"});
  ASSERT_EQ(help.status, 0);
  const size_t start = help.out.find("--param \"");
  ASSERT_NE(start, std::string::npos) << help.out;
  const size_t open = start + std::strlen("--param \"");
  const std::string example = help.out.substr(open, help.out.find('"', open) - open);
  const size_t equals = example.find('=');
  ASSERT_NE(equals, std::string::npos) << example;
  const ToolRun run = RunTool(folder, {"--param", example, "--list-params"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string listed = example.substr(0, equals) + " = " + example.substr(equals + 1);
  EXPECT_NE(run.out.find(listed), std::string::npos) << listed;
}

// The README's run command: no arguments at all. The effect shows: the output differs from the
// demonstration itself (rendered through the gain plug-in at unity) by more than a tenth of its
// RMS, sample for sample.
TEST(ZRenderTool, ByDefaultTheDemonstrationGoesThroughTheProduct) {
  const ZTempFolder folder;
  const ToolRun run = RunTool(folder, {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Lowdrift"), std::string::npos) << run.out;
  ZSampleBuffer out;
  Load(folder, "demo-out.wav", out);
  ASSERT_EQ(out.GetChannelCount(), 2);
  ASSERT_EQ(out.GetLength(), 4 * 48000);
  EXPECT_FALSE(folder.Get("work/demo.png").empty());

  const ZTempFolder unityFolder;
  ASSERT_EQ(RunTool(unityFolder, {"--plugin", kGain, "--param", "Gain=1"}).status, 0);
  ZSampleBuffer demo;
  Load(unityFolder, "demo-out.wav", demo);
  ASSERT_EQ(demo.GetLength(), out.GetLength());
  double difference = 0.0;
  double energy = 0.0;
  float peak = 0.0f;
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < out.GetLength(); ++i) {
      const float sample = out.GetChannel(c)[i];
      ASSERT_TRUE(std::isfinite(sample));
      peak = std::max(peak, std::fabs(sample));
      const double residual = sample - demo.GetChannel(c)[i];
      difference += residual * residual;
      energy += double{demo.GetChannel(c)[i]} * demo.GetChannel(c)[i];
    }
  }
  EXPECT_GT(peak, 0.1f) << "the product let no sound through";
  EXPECT_GT(difference, 0.01 * energy) << "the product left the demonstration as it was";
}

}  // namespace
