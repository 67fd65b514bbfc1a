// The product's plug-in library driven through its VST3 and its VST2 interface, as hosts drive
// it: what a host relies on must hold through both.

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/ZByteBuffer.h"
#include "core/ZString.h"
#include "platform/vst3/Vst3MemoryStream.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3BundleFixture.h"

namespace {

using namespace vst3test;
namespace vst2 = platform::vst2;

constexpr int32_t kProductBlock = Instance::kMaxBlock;

// One instance of the product as a host holds it: stereo at 48 kHz, blocks of at most
// kProductBlock frames in `in` and `out`.
class HostedProduct {
 public:
  virtual ~HostedProduct() = default;

  virtual int32_t ParameterCount() const = 0;
  virtual std::string ParameterName(int32_t index) const = 0;
  virtual double ParameterValue(int32_t index) const = 0;
  // The value reaches the processor with the next block, as the format's hosts send it.
  virtual void SetParameter(int32_t index, double normalized) = 0;
  virtual int32_t Latency() const = 0;
  virtual std::vector<char> SaveState() const = 0;
  virtual bool LoadState(const std::vector<char>& bytes) = 0;
  virtual void Process(int32_t count) = 0;
  // The text the host shows for the parameter at a position (VST2 shows only the current
  // value, so it moves there), and the position the plug-in reads from a text; false when it
  // refuses the text.
  virtual std::string ShownText(int32_t index, double normalized) = 0;
  virtual bool ReadText(int32_t index, const std::string& text, double& normalized) = 0;

  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

class VST3Product final : public HostedProduct {
 public:
  explicit VST3Product(IPluginFactory& factory) {
    PClassInfo info{};
    EXPECT_EQ(factory.getClassInfo(0, &info), kResultOk);
    void* object = nullptr;
    EXPECT_EQ(factory.createInstance(info.cid, IComponent::iid.data(), &object), kResultOk);
    instance_ = std::make_unique<Instance>(static_cast<IComponent*>(object));
    EXPECT_TRUE(instance_->processor && instance_->controller);
    EXPECT_TRUE(instance_->SetUp());
    in.assign(2, std::vector<float>(kProductBlock));
    out.assign(2, std::vector<float>(kProductBlock));
    for (int32 i = 0; i < instance_->controller->getParameterCount(); ++i) {
      ParameterInfo parameter{};
      instance_->controller->getParameterInfo(i, parameter);
      // A read-only parameter shows the host a value; it cannot be set.
      if ((parameter.flags & ParameterInfo::kIsReadOnly) == 0) parameters_.push_back(parameter);
    }
  }
  ~VST3Product() override { instance_->TearDown(); }

  int32_t ParameterCount() const override { return static_cast<int32_t>(parameters_.size()); }
  std::string ParameterName(int32_t index) const override {
    const std::u16string title = Text(parameters_[static_cast<size_t>(index)].title);
    return std::string(title.begin(), title.end());
  }
  double ParameterValue(int32_t index) const override {
    return instance_->controller->getParamNormalized(Id(index));
  }
  void SetParameter(int32_t index, double normalized) override {
    instance_->controller->setParamNormalized(Id(index), normalized);
    if (!changes_) changes_ = InterfacePtr<ParameterChanges>::Adopt(new ParameterChanges);
    int32 queue = 0;
    changes_->addParameterData(Id(index), queue)->addPoint(0, normalized, queue);
  }
  int32_t Latency() const override {
    return static_cast<int32_t>(instance_->processor->getLatencySamples());
  }
  std::vector<char> SaveState() const override {
    auto stream = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
    EXPECT_EQ(instance_->component->getState(stream.get()), kResultOk);
    return stream->Bytes();
  }
  bool LoadState(const std::vector<char>& bytes) override {
    auto stream = InterfacePtr<MemoryStream>::Adopt(new MemoryStream(bytes));
    if (instance_->component->setState(stream.get()) != kResultOk) return false;
    // Hosts hand the controller the same bytes and go on whatever it answers.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    instance_->controller->setComponentState(stream.get());
    return true;
  }
  void Process(int32_t count) override {
    for (size_t c = 0; c < 2; ++c) std::copy_n(in[c].begin(), count, instance_->in[c].begin());
    instance_->Process(count, changes_.get());
    changes_ = {};
    for (size_t c = 0; c < 2; ++c) std::copy_n(instance_->out[c].begin(), count, out[c].begin());
  }
  std::string ShownText(int32_t index, double normalized) override {
    String128 text{};
    EXPECT_EQ(instance_->controller->getParamStringByValue(Id(index), normalized, text), kResultOk);
    return ZString(text).ToUtf8();
  }
  bool ReadText(int32_t index, const std::string& text, double& normalized) override {
    const ZString wide = ZString::FromUtf8(text);
    const ZByteBuffer bytes = wide.ToUtf16Bytes(true);
    std::u16string units(reinterpret_cast<const char16_t*>(bytes.data),
                         static_cast<size_t>(bytes.size) / 2);
    return instance_->controller->getParamValueByString(Id(index), units.data(), normalized) ==
           kResultOk;
  }

 private:
  ParamID Id(int32_t index) const { return parameters_[static_cast<size_t>(index)].id; }

  std::unique_ptr<Instance> instance_;
  std::vector<ParameterInfo> parameters_;
  InterfacePtr<ParameterChanges> changes_;
};

class VST2Product final : public HostedProduct {
 public:
  VST2Product() : library_(dlopen(ZTestVST2LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (library_ == nullptr) {
      ADD_FAILURE() << dlerror();
      return;
    }
    using MainFunction = vst2::AEffect* (*)(vst2::audioMasterCallback);
    const auto main = reinterpret_cast<MainFunction>(dlsym(library_, "VSTPluginMain"));
    host_.effect = main(&ZVST2TestHost::Callback);
    if (host_.effect == nullptr) {
      ADD_FAILURE() << "VSTPluginMain gave no effect";
      return;
    }
    host_.Dispatch(vst2::effOpen);
    host_.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host_.Dispatch(vst2::effSetBlockSize, 0, kProductBlock);
    host_.Dispatch(vst2::effMainsChanged, 0, 1);
    in.assign(static_cast<size_t>(host_.effect->numInputs), std::vector<float>(kProductBlock));
    out.assign(static_cast<size_t>(host_.effect->numOutputs), std::vector<float>(kProductBlock));
  }
  ~VST2Product() override {
    if (host_.effect != nullptr) host_.Dispatch(vst2::effMainsChanged, 0, 0);
    host_.Close();
    if (library_ != nullptr) dlclose(library_);
  }
  VST2Product(const VST2Product&) = delete;
  VST2Product& operator=(const VST2Product&) = delete;

  int32_t ParameterCount() const override { return host_.effect->numParams; }
  std::string ParameterName(int32_t index) const override {
    return host_.Text(vst2::effGetParamName, index);
  }
  double ParameterValue(int32_t index) const override { return host_.GetParameter(index); }
  void SetParameter(int32_t index, double normalized) override {
    host_.SetParameter(index, static_cast<float>(normalized));
  }
  int32_t Latency() const override { return host_.effect->initialDelay; }
  std::vector<char> SaveState() const override {
    void* data = nullptr;
    const auto size = static_cast<int32_t>(host_.Dispatch(vst2::effGetChunk, 0, 0, &data));
    EXPECT_GT(size, 0);
    if (size <= 0 || data == nullptr) return {};
    return {static_cast<char*>(data), static_cast<char*>(data) + size};
  }
  bool LoadState(const std::vector<char>& bytes) override {
    std::vector<char> chunk = bytes;
    return host_.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(chunk.size()),
                          chunk.data()) == 1;
  }
  void Process(int32_t count) override { host_.Process(in, out, count); }
  std::string ShownText(int32_t index, double normalized) override {
    host_.SetParameter(index, static_cast<float>(normalized));
    // The display is 8-bit text.
    return ZString::FromCString(host_.Text(vst2::effGetParamDisplay, index).c_str()).ToUtf8();
  }
  bool ReadText(int32_t index, const std::string& text, double& normalized) override {
    const ZByteBuffer latin1 = ZString::FromUtf8(text).ToBytesCopy(true);
    std::string bytes(reinterpret_cast<const char*>(latin1.data), static_cast<size_t>(latin1.size));
    if (host_.Dispatch(vst2::effString2Parameter, index, 0, bytes.data()) != 1) return false;
    normalized = host_.GetParameter(index);
    return true;
  }

 private:
  void* library_;
  ZVST2TestHost host_;
};

enum class ProductFormat { kVST3, kVST2 };

class ZProductBundle : public ZVST3BundleFixture,
                       public ::testing::WithParamInterface<ProductFormat> {
 protected:
  std::unique_ptr<HostedProduct> Create() {
    if (GetParam() == ProductFormat::kVST3) return std::make_unique<VST3Product>(*factory_.get());
    return std::make_unique<VST2Product>();
  }
};

void FillWithNoise(HostedProduct& product, std::mt19937& random, float level) {
  std::uniform_real_distribution<float> noise(-level, level);
  for (auto& channel : product.in)
    for (float& sample : channel) sample = noise(random);
}

void FillWithSilence(HostedProduct& product) {
  for (auto& channel : product.in) std::fill(channel.begin(), channel.end(), 0.0f);
}

// The first non-finite output sample's place, or -1.
int32_t FirstNonFinite(const HostedProduct& product, int32_t count) {
  for (const auto& channel : product.out)
    for (int32_t i = 0; i < count; ++i)
      if (!std::isfinite(channel[static_cast<size_t>(i)])) return i;
  return -1;
}

TEST_P(ZProductBundle, AStateLoadsByteIdenticallyIntoAFreshInstance) {
  const auto first = Create();
  ASSERT_GT(first->ParameterCount(), 0);
  const std::vector<char> defaults = first->SaveState();
  // Away from the defaults, so that the state carries values of its own.
  for (int32_t index = 0; index < first->ParameterCount(); index += 5)
    first->SetParameter(index, 0.3);
  FillWithSilence(*first);
  first->Process(64);
  const std::vector<char> state = first->SaveState();
  ASSERT_FALSE(state.empty());
  EXPECT_NE(state, defaults);

  const auto second = Create();
  ASSERT_TRUE(second->LoadState(state));
  EXPECT_EQ(second->SaveState(), state);
}

// Every host parameter at its ends and its middle while noise runs through, then back to where
// it was: every output sample stays finite. The product has thousands of host parameters, so
// they move a run of kRun at a time, one short block per run and value.
TEST_P(ZProductBundle, EveryParameterSweptWhileProcessingGivesFiniteOutput) {
  constexpr int32_t kShortBlock = 32;
  constexpr int32_t kRun = 64;
  const auto product = Create();
  const int32_t count = product->ParameterCount();
  std::vector<double> before(static_cast<size_t>(count));
  for (int32_t index = 0; index < count; ++index)
    before[static_cast<size_t>(index)] = product->ParameterValue(index);
  std::mt19937 random(45);
  for (int32_t first = 0; first < count; first += kRun) {
    const int32_t last = std::min(first + kRun, count) - 1;
    for (double value : {0.0, 1.0, 0.5}) {
      for (int32_t index = first; index <= last; ++index) product->SetParameter(index, value);
      FillWithNoise(*product, random, 1.0f);
      product->Process(kShortBlock);
      ASSERT_EQ(FirstNonFinite(*product, kShortBlock), -1)
          << "parameters " << first << " (" << product->ParameterName(first) << ") to " << last
          << " (" << product->ParameterName(last) << ") at " << value;
    }
    for (int32_t index = first; index <= last; ++index)
      product->SetParameter(index, before[static_cast<size_t>(index)]);
  }
}

// An impulse after silence, found again in the output: its onset (the first sample above a
// thousandth of the response's peak) lies at the latency the host is told.
TEST_P(ZProductBundle, AnImpulseArrivesAtTheReportedLatency) {
  constexpr int32_t kAt = 100;
  const auto product = Create();
  FillWithSilence(*product);
  for (int block = 0; block < 8; ++block) product->Process(kProductBlock);
  const int32_t latency = product->Latency();
  ASSERT_GE(latency, 0);
  // Up to the impulse's arrival and a block of its response beyond.
  const int32_t blocks = (kAt + latency) / kProductBlock + 2;

  std::vector<float> response;
  for (int32_t block = 0; block < blocks; ++block) {
    FillWithSilence(*product);
    if (block == 0)
      for (auto& channel : product->in) channel[kAt] = 0.5f;
    product->Process(kProductBlock);
    response.insert(response.end(), product->out[0].begin(), product->out[0].end());
  }
  float peak = 0.0f;
  for (float sample : response) peak = std::max(peak, std::fabs(sample));
  ASSERT_GT(peak, 0.0f);
  const auto onset = std::find_if(response.begin(), response.end(), [peak](float sample) {
    return std::fabs(sample) > peak * 1e-3f;
  });
  EXPECT_EQ(onset - response.begin() - kAt, latency);
}

// Every host parameter at twelve positions: the text the host shows reads back, through the
// format's own text call, to a position that shows the same text; a text that names no value is
// refused. VST2 texts are written up to 24 characters; every text the product shows fits.
TEST_P(ZProductBundle, EveryShownTextReadsBackThroughTheHost) {
  const auto product = Create();
  int32_t failures = 0;
  for (int32_t index = 0; index < product->ParameterCount(); ++index) {
    const auto fail = [&](const std::string& what) {
      if (failures++ < 20) ADD_FAILURE() << product->ParameterName(index) << ": " << what;
    };
    for (int32_t step = 0; step < 12; ++step) {
      const std::string shown = product->ShownText(index, step / 11.0);
      double read = -1.0;
      if (shown.empty()) {
        fail("an empty text");
      } else if (!product->ReadText(index, shown, read)) {
        fail("\"" + shown + "\" is refused");
      } else if (const std::string again = product->ShownText(index, read); again != shown) {
        fail("\"" + shown + "\" reads as \"" + again + "\"");
      }
    }
    double untouched = -1.0;
    if (product->ReadText(index, "???", untouched)) fail("\"???\" is taken");
  }
  EXPECT_EQ(failures, 0);
}

// The words of a name, brackets and dashes left out.
std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : name + " ") {
    if (c == ' ' || c == '(' || c == ')') {
      if (!word.empty() && word != "-") words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}

constexpr int32_t kPublicControls = 101;

// The public controls as a host's generic editor lists them: every name within the format's
// length (VST2 24 characters, VST3 127), made of whole words of the full name with its bracket closed, none twice; every value
// a text whose number and unit stand apart, a switch's "Off" and "On".
TEST_P(ZProductBundle, TheHostShowsEveryPublicNameWholeAndEveryValueAsText) {
  const auto product = Create();
  // The VST3 names are the full ones.
  const auto full = std::make_unique<VST3Product>(*factory_.get());
  ASSERT_GE(product->ParameterCount(), kPublicControls);
  std::set<std::string> seen;
  for (int32_t index = 0; index < kPublicControls; ++index) {
    const std::string name = product->ParameterName(index);
    const std::string whole = full->ParameterName(index);
    SCOPED_TRACE(whole);
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), GetParam() == ProductFormat::kVST2 ? 24u : 127u);
    EXPECT_TRUE(seen.insert(name).second) << "twice";
    const size_t open = name.find('(');
    EXPECT_EQ(open == std::string::npos, name.find(')') == std::string::npos);
    if (open != std::string::npos) EXPECT_EQ(name.back(), ')');
    const std::vector<std::string> words = Words(whole);
    for (const std::string& word : Words(name))
      EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << "\"" << word << "\"";
    for (const double position : {0.0, 0.3, 0.5, 1.0}) {
      const std::string shown = product->ShownText(index, position);
      for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(shown[i - 1])) &&
                     std::isalpha(static_cast<unsigned char>(shown[i])) && shown[i] != 'x')
            << "\"" << shown << "\"";
    }
  }
  // The names a cut made unreadable, and the texts of a switch and of a slope.
  const struct {
    int32_t index;
    const char* name;
  } shortened[] = {{0, "Analyse input level"}, {5, "EQ matching"}, {6, "Analyse target sound"},
                   {7, "Analyse your sound"}};
  for (const auto& c : shortened) {
    const std::string expected = GetParam() == ProductFormat::kVST2 ? c.name : full->ParameterName(c.index);
    EXPECT_EQ(product->ParameterName(c.index), expected);
  }
  EXPECT_EQ(product->ShownText(5, 0.0), "Off");
  EXPECT_EQ(product->ShownText(5, 0.5), "On");
  EXPECT_EQ(product->ShownText(5, 1.0), "On");
  double read = -1.0;
  EXPECT_TRUE(product->ReadText(5, "Off", read));
  EXPECT_EQ(read, 0.0);
  EXPECT_TRUE(product->ReadText(5, "On", read));
  EXPECT_EQ(read, 1.0);
  EXPECT_EQ(product->ShownText(29, 3.0 / 7.0), "24 dB/oct");
}

// The root mean square of the output channels over count frames.
double OutputLevel(const HostedProduct& product, int32_t count) {
  double sum = 0.0;
  for (const auto& channel : product.out)
    for (int32_t i = 0; i < count; ++i) sum += double{channel[static_cast<size_t>(i)]} * channel[static_cast<size_t>(i)];
  return std::sqrt(sum / (static_cast<double>(count) * static_cast<double>(product.out.size())));
}

// A control the host set is in a state saved right after, whether no block has played yet or
// blocks played before the change, its glide under way or done: the state loads into a fresh
// instance that plays the new value, -6 dB against a fresh instance at 0 dB.
TEST_P(ZProductBundle, AStateSavedRightAfterAChangeLoadsToTheNewValue) {
  constexpr int32_t kBlocks = 10;
  constexpr int32_t kMeasured = 4;
  std::mt19937 random(3);
  std::vector<std::vector<std::vector<float>>> noise(kBlocks);
  const auto fresh = Create();
  double freshLevel = 0.0;
  for (auto& block : noise) {
    FillWithNoise(*fresh, random, 0.25f);
    block = fresh->in;
    fresh->Process(kProductBlock);
    if (&block >= &noise[kBlocks - kMeasured]) freshLevel += OutputLevel(*fresh, kProductBlock);
  }
  ASSERT_GT(freshLevel, 0.0);
  struct Case {
    const char* name;
    int32_t blocksBefore;
    int32_t blocksAfter;
  };
  for (const Case& c : {Case{"before any block", 0, 0}, Case{"after 0 blocks", 2, 0},
                        Case{"after 1 block", 2, 1}, Case{"after 10 blocks", 0, 10}}) {
    SCOPED_TRACE(c.name);
    const auto saved = Create();
    int32_t output = -1;
    for (int32_t i = 0; i < saved->ParameterCount() && output < 0; ++i)
      if (saved->ParameterName(i).find("Output") == 0) output = i;
    ASSERT_GE(output, 0);
    double position = 0.0;
    ASSERT_TRUE(saved->ReadText(output, "-6 dB", position));
    for (int32_t block = 0; block < c.blocksBefore; ++block) saved->Process(kProductBlock);
    saved->SetParameter(output, position);
    for (int32_t block = 0; block < c.blocksAfter; ++block) saved->Process(kProductBlock);
    const std::vector<char> state = saved->SaveState();

    const auto loaded = Create();
    ASSERT_TRUE(loaded->LoadState(state));
    double level = 0.0;
    for (int32_t block = 0; block < kBlocks; ++block) {
      loaded->in = noise[static_cast<size_t>(block)];
      loaded->Process(kProductBlock);
      if (block >= kBlocks - kMeasured) level += OutputLevel(*loaded, kProductBlock);
    }
    EXPECT_NEAR(20.0 * std::log10(level / freshLevel), -6.0, 0.05);
  }
}

// "Order" shows the order of its sections by name and reads it back: whole or started names,
// the ones left out following in the list's own order, or the permutation number. A name twice
// or none is refused. VST2 shows the first 24 characters.
TEST_P(ZProductBundle, TheOrderShowsItsSectionsByNameAndReadsThemBack) {
  const auto product = Create();
  int32_t order = -1;
  for (int32_t index = 0; index < product->ParameterCount() && order < 0; ++index)
    if (product->ParameterName(index) == "Order") order = index;
  ASSERT_GE(order, 0);
  const auto shown = [&](const std::string& text) {
    return GetParam() == ProductFormat::kVST2 ? text.substr(0, vst2::kVstParamTextLen - 1) : text;
  };
  const std::string stored =
      "Gate > Compressor > Modulations > Amp > Cabinet > EQ > Subwarden 1 > Autowah > Leveller";
  EXPECT_EQ(product->ShownText(order, product->ParameterValue(order)), shown(stored));
  const struct {
    const char* typed;
    const char* shows;
  } rows[] = {
      {"Leveller > Amp > EQ > Cabinet > Compressor > Subwarden 1 > Gate > Autowah > Modulations",
       "Leveller > Amp > EQ > Cabinet > Compressor > Subwarden 1 > Gate > Autowah > Modulations"},
      {" eq>GATE ",
       "EQ > Gate > Leveller > Amp > Cabinet > Compressor > Subwarden 1 > Autowah > Modulations"},
      {"Mod > Sub > Au",
       "Modulations > Subwarden 1 > Autowah > Leveller > Amp > EQ > Cabinet > Compressor > Gate"},
      {"264066", stored.c_str()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    double read = -1.0;
    ASSERT_TRUE(product->ReadText(order, row.typed, read));
    product->SetParameter(order, read);
    product->Process(64);
    EXPECT_EQ(product->ShownText(order, read), shown(row.shows));
  }
  for (const char* refused : {"Gate > Gate", "Gate > Sidechain", "> Amp", "Gate >> Amp", "C > Gate"}) {
    double untouched = -1.0;
    EXPECT_FALSE(product->ReadText(order, refused, untouched)) << refused;
  }
}

// The library plans its FFTs in an FFTW of its own: a host that has FFTW loaded already, or
// that loads both formats of the plug-in, must not plan and swap wisdom in one planner from two
// copies whose locks do not know each other.
TEST(ZProductLibrary, PlansInAnFFTWOfItsOwn) {
  void* library = dlopen(ZTestVST2LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  std::vector<std::string> shared;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("libfftw3") != std::string::npos)
          static_cast<std::vector<std::string>*>(found)->push_back(name);
        return 0;
      },
      &shared);
  dlclose(library);
  EXPECT_TRUE(shared.empty()) << "shared FFTW loaded: " << shared.front();
}

// The libraries the bundle names for the loader (its DT_NEEDED entries); none when the file is
// not a whole 64-bit ELF image, so that a damaged build fails the test instead of reading past it.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto inImage = [&](uint64_t offset, uint64_t size) {
    return offset <= image.size() && size <= image.size() - offset;
  };
  Elf64_Ehdr header;
  if (!inImage(0, sizeof header)) return {};
  std::memcpy(&header, image.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return {};
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!inImage(header.e_phoff, segments.size() * sizeof(Elf64_Phdr))) return {};
  std::memcpy(segments.data(), image.data() + header.e_phoff,
              segments.size() * sizeof(Elf64_Phdr));
  const auto fileOffset = [&](uint64_t address) {
    for (const Elf64_Phdr& s : segments)
      if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
        return address - s.p_vaddr + s.p_offset;
    return uint64_t{0};
  };
  std::vector<Elf64_Dyn> entries;
  for (const Elf64_Phdr& s : segments) {
    if (s.p_type != PT_DYNAMIC) continue;
    // Checked before the entries are made: a damaged size asks for no storage.
    if (!inImage(s.p_offset, s.p_filesz)) return {};
    entries.resize(s.p_filesz / sizeof(Elf64_Dyn));
    std::memcpy(entries.data(), image.data() + s.p_offset, entries.size() * sizeof(Elf64_Dyn));
  }
  uint64_t strings = 0;
  for (const Elf64_Dyn& entry : entries)
    if (entry.d_tag == DT_STRTAB) strings = fileOffset(entry.d_un.d_ptr);
  // Without a string table in the file, no name can be read.
  if (strings == 0) return {};
  std::vector<std::string> needed;
  for (const Elf64_Dyn& entry : entries) {
    if (entry.d_tag != DT_NEEDED) continue;
    // The name starts inside the image; the image's own terminator ends the last one.
    if (strings > image.size() || entry.d_un.d_val >= image.size() - strings) return {};
    needed.emplace_back(image.c_str() + strings + entry.d_un.d_val);
  }
  return needed;
}

// An instance without a window, images or MPEG files uses none of these: the library loads each
// with its first use, so that loading the plug-in maps none of them.
TEST(ZProductLibrary, NeedsNoLibraryThatItLoadsOnFirstUse) {
  const std::vector<std::string> needed = NeededLibraries(ZTestVST2LibraryPath());
  ASSERT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
  for (const char* later : {"libX11", "libXext", "libXcursor", "libXrandr", "libXi",
                            "libfontconfig", "libfreetype", "libpng", "libjpeg", "libbz2",
                            "libmad", "libepoxy", "libGLU"}) {
    for (const std::string& name : needed) EXPECT_NE(name.rfind(later, 0), 0u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ZProductBundle,
                         ::testing::Values(ProductFormat::kVST3, ProductFormat::kVST2),
                         [](const ::testing::TestParamInfo<ProductFormat>& info) {
                           return info.param == ProductFormat::kVST3 ? "VST3" : "VST2";
                         });

}  // namespace
