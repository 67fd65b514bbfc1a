#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "gui/ZMessageBoxes.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/views/graph/ZEnvelopeGraphFixture.h"
#include "views/graph/ZEnvelopeCSV.h"
#include "views/graph/ZExpressionDialog.h"
#include "views/graph/ZFileChooser.h"
#include "views/graph/ZGraphPointSources.h"
#include "views/graph/ZSampleLevelAnalyzer.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZValueControl.h"

namespace {

using PointList = std::vector<std::pair<double, double>>;

// Serves text line by line and fails once a number of lines were read.
class ZFailingStream : public ZMemoryStream {
 public:
  ZFailingStream(const std::string& text, int32_t failAt) : text_(text), failAt_(failAt) {
    Attach(text_.data(), static_cast<int64_t>(text_.size()));
  }
  int32_t ReadLine(char* buffer, int64_t size) override {
    if (++lines_ == failAt_) throw ZException({}, ZString("Read failed."), 0);
    return ZMemoryStream::ReadLine(buffer, size);
  }

 private:
  std::string text_;
  int32_t failAt_;
  int32_t lines_ = 0;
};

// Answers file requests with a path and notes the messages shown.
class ZFakeChooser : public ZFileChooser, public ZMessageBoxes {
 public:
  ZFakeChooser() {
    ZFileChooser::Install(this);
    ZMessageBoxes::Install(this);
  }
  ~ZFakeChooser() override {
    ZFileChooser::Install(nullptr);
    ZMessageBoxes::Install(nullptr);
  }
  bool Choose(ZControl*, const ZFileRequest& r, ZString& chosen) override {
    requests.push_back(r.name.ToUtf8() + "|" + r.title.ToUtf8() + "|" + r.filterName.ToUtf8() +
                       "|" + r.filterExtensions.ToUtf8() + "|" + std::to_string(r.options));
    if (r.option != nullptr) {
      optionWas = *r.option;
      *r.option = option;
    }
    chosen = ZString::FromUtf8(path.c_str());
    return !path.empty();
  }
  bool AskQuestion(ZControl*, const ZString&) override { return true; }
  void ShowError(ZControl*, const ZString& message) override { errors.push_back(message.ToUtf8()); }
  void ShowInformation(ZControl*, const ZString& markup, const ZString&) override {
    shown.push_back(markup.ToUtf8());
  }
  std::string path;
  bool option = true;
  bool optionWas = false;
  std::vector<std::string> requests, errors, shown;
};

// Counts the envelope's change events and checks their sender.
class ZSenderChangeCounter : public ZEventLinks {
 public:
  explicit ZSenderChangeCounter(const void* sender) : sender_(sender) {}
  void OnChange(ZEnvelopeChange* change) {
    ++count;
    EXPECT_EQ(change->sender, sender_);
  }
  int32_t count = 0;

 private:
  const void* sender_;
};

class ZGraphPointSourcesTest : public ZEnvelopeGraphFixture {
 protected:
  void SetUp() override {
    ZEnvelopeGraphFixture::SetUp();
    Env().OnChange.AddListener(&counter, &ZSenderChangeCounter::OnChange);
    folder = std::filesystem::temp_directory_path() /
             ("graphpoints-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    ZEnvelopeGraphFixture::TearDown();
  }
  PointList Read() {
    PointList out;
    for (int32_t i = 0; i < Env().GetPointCount(); ++i)
      out.emplace_back(Env().GetPoint(i).x, Env().GetPoint(i).y);
    return out;
  }
  std::string File(const std::string& name, const std::string& text) {
    const std::string p = (folder / name).string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static void ExpectPoints(const PointList& actual, const PointList& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << i;
      EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << i;
    }
  }

  ZSenderChangeCounter counter{&graph};
  std::filesystem::path folder;
  ZFakeChooser chooser;
};

TEST_F(ZGraphPointSourcesTest, ExportWritesSixDecimalsPerLine) {
  SetPoints({{0.275, 0.2}, {0.5, -0.0000004}, {1.0, 0.0000015}});
  chooser.path = (folder / "out.csv").string();
  ASSERT_TRUE(ExportEnvelopeCSV(root.get(), graph));
  std::ifstream in(chooser.path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "0.275000;0.200000\r\n0.500000;0.000000\r\n1.000000;0.000002\r\n");
  EXPECT_EQ(chooser.requests,
            std::vector<std::string>{"ImportCSV|Export a CSV file|CSV files|csv|62"});
  EXPECT_EQ(counter.count, 0);
}

TEST_F(ZGraphPointSourcesTest, ImportReadsEachSeparatorAndDecimalComma) {
  struct Case {
    const char* line;
    std::pair<double, double> point;
  };
  for (const Case& c : {Case{"0,5;0,25", {0.5, 0.25}}, Case{"0.5,0.25", {0.5, 0.25}},
                        Case{"0.5\t0.25", {0.5, 0.25}}, Case{" 0.5 ; 2.5e-1 ", {0.5, 0.25}},
                        Case{"2;5", {1.0, 1.0}}, Case{"-3;-1", {0.0, 0.0}},
                        Case{"x;y", {0.0, 0.0}}, Case{"0.7;nan", {0.7, 1.0}}}) {
    SCOPED_TRACE(c.line);
    ZFailingStream in(std::string(c.line) + "\n", 0);
    EXPECT_EQ(ImportEnvelopeCSV(in, graph, true), 1);
    ExpectPoints(Read(), {c.point});
  }
  ZFailingStream skipped("\n0.5\nnone\n", 0);
  EXPECT_EQ(ImportEnvelopeCSV(skipped, graph, true), 0);
  EXPECT_TRUE(Read().empty());
}

TEST_F(ZGraphPointSourcesTest, ImportReplacesOrJoinsInOneChange) {
  SetPoints({{0.1, 0.1}, {0.9, 0.9}});
  const int32_t revision = Env().GetRevision();
  chooser.path = File("in.csv", "0.8;0.3\r\n0.2;0.4\r\n");
  chooser.option = false;  // join
  EXPECT_EQ(ImportEnvelopeCSV(root.get(), graph), 2);
  EXPECT_TRUE(chooser.optionWas);  // "Replace" starts on
  ExpectPoints(Read(), {{0.1, 0.1}, {0.2, 0.4}, {0.8, 0.3}, {0.9, 0.9}});
  EXPECT_EQ(counter.count, 1);
  EXPECT_NE(Env().GetRevision(), revision);
  EXPECT_EQ(chooser.shown, std::vector<std::string>{"2 points have been imported."});
  EXPECT_EQ(chooser.requests[0], "ImportCSV|Import a CSV file|CSV files|csv;txt|62");

  chooser.option = true;
  EXPECT_EQ(ImportEnvelopeCSV(root.get(), graph), 2);
  ExpectPoints(Read(), {{0.2, 0.4}, {0.8, 0.3}});

  chooser.path = File("empty.csv", "");
  EXPECT_EQ(ImportEnvelopeCSV(root.get(), graph), 0);
  EXPECT_TRUE(Read().empty());
  EXPECT_EQ(chooser.shown.back(), "0 points have been imported.");
}

TEST_F(ZGraphPointSourcesTest, AFailedImportLeavesTheEnvelopeAsItWas) {
  SetPoints({{0.1, 0.1}, {0.9, 0.9}});
  std::string text;
  for (int32_t i = 0; i < 600; ++i) text += "0.5;0.5\r\n";
  ZFailingStream in(text, 500);
  EXPECT_THROW(ImportEnvelopeCSV(in, graph, true), ZException);
  ExpectPoints(Read(), {{0.1, 0.1}, {0.9, 0.9}});
  EXPECT_EQ(counter.count, 0);

  chooser.path = (folder / "missing.csv").string();
  EXPECT_EQ(ImportEnvelopeCSV(root.get(), graph), -1);
  EXPECT_EQ(chooser.errors.size(), 1u);
  EXPECT_TRUE(chooser.shown.empty());
  chooser.path.clear();  // cancelled
  EXPECT_EQ(ImportEnvelopeCSV(root.get(), graph), -1);
  ExpectPoints(Read(), {{0.1, 0.1}, {0.9, 0.9}});
}

TEST_F(ZGraphPointSourcesTest, ExpressionSpreadsPointsAndKeepsTheLastGoodCurve) {
  ZExpressionDialog dialog(root.get(), graph);
  EXPECT_EQ(dialog.id.ToUtf8(), "GraphExpression");
  EXPECT_EQ(dialog.PointCount.Get(), 16);
  EXPECT_EQ(dialog.cancelButton, nullptr);
  dialog.SetPointCount(2);
  dialog.SetText(ZString("x"));
  ExpectPoints(Read(), {{0.0, 0.0}, {1.0, 1.0}});
  dialog.SetPointCount(5);
  dialog.SetText(ZString("2*x"));
  ExpectPoints(Read(), {{0.0, 0.0}, {0.25, 0.5}, {0.5, 1.0}, {0.75, 1.0}, {1.0, 1.0}});
  EXPECT_EQ(counter.count, 3);
  EXPECT_TRUE(dialog.Message.IsEmpty());

  for (const char* bad : {"x)2", "(x))+1", "inv(x)", "inv(x-0.5)"}) {
    SCOPED_TRACE(bad);
    dialog.SetText(ZString::FromUtf8(bad));
    ExpectPoints(Read(), {{0.0, 0.0}, {0.25, 0.5}, {0.5, 1.0}, {0.75, 1.0}, {1.0, 1.0}});
    EXPECT_FALSE(dialog.Message.IsEmpty());
  }
  EXPECT_EQ(counter.count, 3);
  dialog.SetText(ZString("x)2"));
  EXPECT_EQ(dialog.Message.ToUtf8(), "Expression couldn't be parsed. Please check your syntax.");
  EXPECT_EQ(dialog.MessageText->GetCaptionRef().Get().Text.ToUtf8(), dialog.Message.ToUtf8());
  dialog.SetText(ZString("x*x"));
  dialog.PointCount.Set(3);  // the count's editor re-evaluates the current text
  ZControlEventPayload edited{nullptr, dialog.CountControl, nullptr};
  dialog.CountControl->changeEvents[0].ExecuteImmediately(&edited);
  ExpectPoints(Read(), {{0.0, 0.0}, {0.5, 0.25}, {1.0, 1.0}});
  EXPECT_TRUE(dialog.Message.IsEmpty());
  EXPECT_TRUE(dialog.MessageText->GetCaptionRef().Get().Text.IsEmpty());
}

// One channel at 1000 Hz: peaks of the given levels, one per 100 frames.
void Blocks(ZSampleBuffer& sample, const std::vector<float>& levels) {
  sample.Allocate(1, static_cast<int32_t>(levels.size()) * 100);
  sample.SetSampleRate(1000.0);
  for (size_t b = 0; b < levels.size(); ++b)
    for (int32_t i = 0; i < 100; ++i)
      sample.GetChannel(0)[b * 100 + static_cast<size_t>(i)] = i == 50 ? -levels[b] : 0.0f;
}

TEST_F(ZGraphPointSourcesTest, LevelPointsFollowTheBlockPeaks) {
  ZSampleBuffer sample;
  Blocks(sample, {0.5f, 0.25f, 0.0f, 0.125f});
  ZEnvelope aside;
  aside.MinY = -1.0;
  BuildLevelPoints(sample, 0.0, 0.4, 0.1, aside);
  PointList got;
  for (int32_t i = 0; i < aside.GetPointCount(); ++i)
    got.emplace_back(aside.GetPoint(i).x, aside.GetPoint(i).y);
  // x over the four blocks from 0 (frames 0..399 of e - s = 399); the loudest reaches MaxY.
  ExpectPoints(got, {{0.0, 1.0}, {100.0 / 399, 0.0}, {200.0 / 399, -1.0}, {300.0 / 399, -0.5}});

  struct Case {
    std::vector<float> levels;
    double start, end, detail;
    PointList expected;
  };
  for (const Case& c : {
           Case{{0.5f, 0.25f}, 0.15, 0.15, 0.1, {}},                 // start at end
           Case{{0.5f, 0.25f}, 0.15, 0.05, 0.1, {}},                 // start after end
           Case{{0.0f, 0.0f}, 0.0, 0.2, 0.1, {{0.0, 0.0}, {100.0 / 199, 0.0}}},  // silence: MinY
           Case{{0.5f, 0.25f}, 0.0, 0.05, 1.0, {{0.0, 1.0}}},        // longer than the portion
       }) {
    Blocks(sample, c.levels);
    ZEnvelope e;
    BuildLevelPoints(sample, c.start, c.end, c.detail, e);
    PointList p;
    for (int32_t i = 0; i < e.GetPointCount(); ++i) p.emplace_back(e.GetPoint(i).x, e.GetPoint(i).y);
    ExpectPoints(p, c.expected);
  }
  ZEnvelope e;
  EXPECT_THROW(BuildLevelPoints(sample, 0.0, 0.2, 0.0001, e), ZException);  // 0.1 frames
}

// A 16-bit mono WAV at 1000 Hz.
std::string Wav(const std::vector<int16_t>& frames) {
  const auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(frames.size() * 2);
  std::string out = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                    u32(1000) + u32(2000) + u16(2) + u16(16) + "data" + u32(bytes);
  out.append(reinterpret_cast<const char*>(frames.data()), bytes);
  return out;
}

TEST_F(ZGraphPointSourcesTest, TheLevelWindowAnalysesALoadedFile) {
  SetPoints({{0.3, 0.3}});
  ZSampleLevelAnalyzer window(root.get(), graph);
  window.OnParameterChange(nullptr);  // nothing loaded: nothing changes
  ExpectPoints(Read(), {{0.3, 0.3}});
  EXPECT_FALSE(window.SampleGraph->HasFlag(ZControlFlag::Visible));

  std::vector<int16_t> frames(1000, 0);
  for (int32_t i = 0; i < 1000; i += 100) frames[static_cast<size_t>(i)] = 16384;
  chooser.path = File("level.wav", Wav(frames));
  window.OnLoadFile(nullptr);
  EXPECT_EQ(chooser.requests.back(),
            "SampleLevelAnalyzerLoad|Convert audio level into graph|Audio files|"
            "wav;aif;aiff;flac;mp3|62");
  EXPECT_TRUE(window.SampleGraph->HasFlag(ZControlFlag::Visible));
  EXPECT_DOUBLE_EQ(window.SampleGraph->FullRange.maxX, 1.0);
  // Marks 0 .. 1 s at the default Detail of 0.01 s: one point per 10 frames up to frame 999.
  EXPECT_EQ(Env().GetPointCount(), 100);
  window.Detail.Set(0.1);  // the Detail control's change event analyses again
  ZControlEventPayload edited{nullptr, window.DetailControl, nullptr};
  window.DetailControl->changeEvents[0].ExecuteImmediately(&edited);
  EXPECT_EQ(Env().GetPointCount(), 10);
  window.SetMarks(0.5, 0.5);
  EXPECT_EQ(Env().GetPointCount(), 0);
  window.SetMarks(0.0, 5.0);  // limited to the duration
  EXPECT_DOUBLE_EQ(window.EndTime, 1.0);
  EXPECT_EQ(Env().GetPointCount(), 10);
  EXPECT_EQ(window.EndMark.UpperLimit(), 1.0);
  window.EndTime = 0.5;  // the End mark dragged to the middle
  ZGraphLayerPayload moved{nullptr, &window.EndMark, nullptr};
  window.EndMark.OnChange.ExecuteImmediately(&moved);
  EXPECT_EQ(Env().GetPointCount(), 5);
  window.SetMarks(0.0, 1.0);
  EXPECT_GE(counter.count, 4);

  chooser.path = (folder / "missing.wav").string();
  window.OnLoadFile(nullptr);  // a failed load leaves the window empty
  EXPECT_FALSE(window.HasSample());
  EXPECT_FALSE(window.SampleGraph->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(chooser.errors.size(), 1u);
}

}  // namespace
