// The product's own editor in both formats' test hosts on a real X server: opened in the host's
// window, resized by the host, switched between its two faces by a click on its "gui" button and
// closed, again and again. A switch keeps the window's size: the other face fills it; the host
// is asked for no size. In the last cycle, host content scales before the switch re-read the
// desktop's scale: at 2x the host is asked for the scaled size, back at 1x for the size it
// had. A drag of the editor's resizing border resizes it and asks the host for the new size.
// Every window the face opens, opened as a user opens it on a desktop at 1x and at 2x, is read
// from the server as a screenshot tool reads it and compared with its reviewed picture
// (regenerated with LOWDRIFT_REGENERATE_GOLDEN=1, tests/ZGoldenImage.h). While a menu or a
// modal dialog of the VST3 editor is open, the host's loop turns.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ZSystemFolders.h"
#include "draw/ZBitmap.h"
#include "platform/vst2/Vst2Editor.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11Peer.h"
#include "tests/ZGoldenImage.h"
#include "tests/ZTestPaths.h"
#include "tests/core/ZTempFolder.h"
#include "tests/hosts/ZTestBundle.h"
#include "tests/hosts/ZVST2TestHost.h"
#include "tests/hosts/ZVST3BundleFixture.h"
#include "tests/hosts/x11/ZX11TestHostLoop.h"

namespace {

using namespace x11host;
using platform::x11::X11HostWindow;
using platform::x11::X11Peer;

constexpr int kProductEditorCycles = 100;

// Each face's design size and the middle of its "gui" button, as the configuration places them.
struct ProductFace {
  int32_t width, height;
  int32_t switchX, switchY;
};
constexpr ProductFace kProductFaces[2] = {{800, 480, 779, 17}, {720, 440, 700, 16}};

// The desktops' scales the windows are pictured at.
constexpr int32_t kDesktopScales[] = {1, 2};

std::string ProductLibrary() {
  return std::string(kProductBundle) + "/Contents/x86_64-linux/Lowdrift.so";
}

// The product's plain VST2 library, its effect opened in a test host; the host goes before the
// library.
struct ProductVST2 {
  using MainFunction = platform::vst2::AEffect*(platform::vst2::audioMasterCallback);

  bool Open() {
    if (library.Handle() == nullptr) return false;
    auto* main = library.Symbol<MainFunction>("VSTPluginMain");
    if (main == nullptr) return false;
    host.effect = main(&ZVST2TestHost::Callback);
    if (host.effect == nullptr) return false;
    host.Dispatch(platform::vst2::effOpen);
    return true;
  }
  // The editor's size as the host reads it.
  std::pair<int32_t, int32_t> EditorSize() const {
    platform::vst2::ERect* rect = nullptr;
    EXPECT_EQ(host.Dispatch(platform::vst2::effEditGetRect, 0, 0, &rect), 1);
    return rect != nullptr ? std::pair{rect->right - rect->left, rect->bottom - rect->top}
                           : std::pair{0, 0};
  }
  // What a host does before the first block, as the VST3 instance is set up: 48 kHz, blocks of
  // 512, resumed.
  void Resume() const {
    host.Dispatch(platform::vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.Dispatch(platform::vst2::effSetBlockSize, 0, 512);
    host.Dispatch(platform::vst2::effMainsChanged, 0, 1);
  }
  bool OpenEditor(platform::WindowHandle parent) const {
    return host.Dispatch(platform::vst2::effEditOpen, 0, 0,
                         reinterpret_cast<void*>(uintptr_t(parent))) == 1;
  }

  ZLoadedLibrary library{std::string(kProductBundle) + "/../vst/Lowdrift.so"};
  ZVST2TestHost host;
};

using ShotStep = X11Peer::ShotStep;

// A window the face opens, as a user opens it: a click on the editor at a point of the first
// face at 1x, with modifier keys held, then what the user does to each window that comes, in
// order (a menu's entry opens the next one), and the reviewed pictures of those windows
// (tests/data/<picture>-1x.png). A window that also opens on the scripted window system
// in the same state has the picture of the product's tests: the server must show exactly that.
struct FaceWindow {
  const char* name;
  int32_t x, y;
  uint8_t modifiers;
  int32_t count;
  ShotStep steps[2];
  const char* pictures[2];
  // The window holds a text field with the focus, whose caret blinks.
  bool caret;
};

// Closing a window as a user does: Escape.
constexpr ShotStep kClose{ShotStep::kEscape};
// The settings menu's "Paste settings", which answers a clipboard without settings with an
// error box, and "Save screenshot", which asks for a file; the middles of their rows at 1x.
constexpr ShotStep kPasteSettings{ShotStep::kClick, 80, 139};
constexpr ShotStep kSaveScreenshot{ShotStep::kClick, 80, 160};

constexpr const char* kMenuPicture = "editor/windows/window-settings-menu";
// The "MENU" button's middle.
constexpr int32_t kMenuX = 298;
constexpr int32_t kMenuY = 17;

// The face's buttons' middles, as the configuration places them: "RACK", "MENU", the first
// continuous knob (a Shift+click asks for its value), the main preset button and each preset
// scope's.
// The "RACK" button's middle.
constexpr int32_t kRackX = 342;
constexpr int32_t kRackY = 17;
constexpr const char* kRackPicture = "hosts/windows/x11-rack";

const FaceWindow kFaceWindows[] = {
    {"rack", kRackX, kRackY, 0, 1, {kClose}, {kRackPicture}, false},
    {"menu", kMenuX, kMenuY, 0, 1, {kClose}, {kMenuPicture}, false},
    {"message box", kMenuX, kMenuY, 0, 2, {kPasteSettings, kClose},
     {kMenuPicture, "editor/windows/window-message-box"}, false},
    {"file dialog", kMenuX, kMenuY, 0, 2, {kSaveScreenshot, kClose},
     {kMenuPicture, "hosts/windows/x11-file-dialog"}, true},
    {"value entry", 61, 75, platform::kModShift, 1, {kClose},
     {"hosts/windows/x11-value-entry"}, true},
    {"plug-in presets", 430, 17, 0, 1, {kClose}, {"editor/windows/window-plugin-presets"}, false},
    {"gate presets", 278, 48, 0, 1, {kClose}, {"editor/windows/window-plugin-presets-gate"}, false},
    {"leveller presets", 438, 48, 0, 1, {kClose},
     {"editor/windows/window-plugin-presets-leveller"}, false},
    {"compressor presets", 598, 48, 0, 1, {kClose},
     {"editor/windows/window-plugin-presets-compressor"}, false},
    {"sub presets", 758, 48, 0, 1, {kClose}, {"editor/windows/window-plugin-presets-sub"}, false},
    {"modulation presets", 438, 118, 0, 1, {kClose},
     {"editor/windows/window-plugin-presets-modulation"}, false},
    {"autowah presets", 598, 118, 0, 1, {kClose},
     {"editor/windows/window-plugin-presets-autowah"}, false},
    {"cab presets", 758, 118, 0, 1, {kClose}, {"editor/windows/window-plugin-presets-cab"}, false},
    {"amp presets", 278, 198, 0, 1, {kClose}, {"editor/windows/window-plugin-presets-amp"}, false},
    {"EQ presets", 758, 228, 0, 1, {kClose}, {"editor/windows/window-plugin-presets-EQ"}, false},
};

// The rack's modulator shape's Presets window, reached as a user reaches it on a 1280 x 1024
// screen: "RACK", then in the Rack window the expanders of the branches down to the rack's
// first modulator ("Lowdrift", "Order 1", "Amp", "SurgePress 1"), a click on its row ("Mod 1"),
// the wheel over the panel's bars until the shape's "Presets" button shows (at 2x the window is
// cut to the screen, so its points are not those of 1x doubled), a click on the button; then
// the Presets window and the Rack closed. Points are the middles of what they aim at, in the
// Rack's pixels; the Rack is checked painted after each step.
struct ShapePresetsWalk {
  int32_t scale;
  int32_t count;
  ShotStep steps[10];
};
constexpr auto kOnRack = ShotStep::kFirst;
constexpr ShotStep kCloseRack{ShotStep::kEscape, 0, 0, 0, kOnRack};
const ShapePresetsWalk kShapePresetsWalks[] = {
    {1, 8,
     {{ShotStep::kClick, 19, 40},
      {ShotStep::kClick, 33, 88, 0, kOnRack},
      {ShotStep::kClick, 47, 120, 0, kOnRack},
      {ShotStep::kClick, 61, 232, 0, kOnRack},
      {ShotStep::kClick, 98, 248, 0, kOnRack},
      // The button shows at once: the panel fits the window but for its foot.
      {ShotStep::kClick, 1181, 976, 0, kOnRack},
      kClose,
      kCloseRack}},
    {2, 10,
     {{ShotStep::kClick, 43, 85},
      {ShotStep::kClick, 71, 172, 0, kOnRack},
      {ShotStep::kClick, 99, 230, 0, kOnRack},
      {ShotStep::kClick, 127, 433, 0, kOnRack},
      {ShotStep::kClick, 202, 462, 0, kOnRack},
      // 25 notches down over the vertical bar, then past the end of the horizontal one.
      {ShotStep::kWheel, 1236, 500, -25, kOnRack},
      {ShotStep::kWheel, 700, 981, 40, kOnRack},
      {ShotStep::kClick, 1003, 579, 0, kOnRack},
      kClose,
      kCloseRack}},
};
constexpr const char* kShapePresetsPicture = "editor/windows/window-presets";

// The first rack item of each module kind shown in the Rack window in turn, as a user shows
// them on a 1280 x 1024 screen: "RACK", then in the tree, top to bottom, a click on the row of
// each kind's first item and on the expander of each branch that holds a kind not shown yet
// (the branches down to the first modulator are open: the shape's walk opened them);
// at 2x, where the open tree is taller than the window, wheel notches over the tree bring the
// next row into view. Each entry is a step and the reviewed picture of the Rack as it leaves
// it (tests/data/hosts/windows/rack/x11-rack-<picture>-<scale>x.png), none after a step on the
// tree alone. Points are in the Rack's pixels; Escape closes the Rack last.
struct RackStep {
  ShotStep step;
  const char* picture;
};
struct RackKindsWalk {
  int32_t scale;
  std::vector<RackStep> steps;
};
constexpr ShotStep OnRack(ShotStep::Kind kind, int32_t x, int32_t y, int32_t notches = 0) {
  return {kind, x, y, notches, kOnRack};
}
constexpr RackStep Expand(int32_t x, int32_t y) { return {OnRack(ShotStep::kClick, x, y), nullptr}; }
constexpr RackStep Show(int32_t x, int32_t y, const char* picture) {
  return {OnRack(ShotStep::kClick, x, y), picture};
}
// One notch down over the tree at 2x.
constexpr RackStep kTreeNotch{OnRack(ShotStep::kWheel, 214, 260, -1), nullptr};
const RackKindsWalk kRackKindsWalks[] = {
    {1,
     {{{ShotStep::kClick, 56, 56}, "autolevel"},
      Show(56, 72, "volume-panorama"),
      Show(56, 88, "order"),
      Show(70, 104, "leveller"),
      Show(70, 120, "amp"),
      Show(84, 136, "equalizer"),
      Show(84, 168, "dynamiceq"),
      Show(84, 232, "surgepress"),
      Show(98, 248, "modulator"),
      Expand(61, 376),
      Show(98, 392, "dynamics"),
      Show(98, 408, "saturator"),
      Show(98, 424, "crossover"),
      Show(98, 472, "ratio"),
      Expand(61, 504),
      Show(98, 520, "bandpass"),
      Show(84, 664, "mixer"),
      Show(70, 712, "cabinet"),
      Show(70, 744, "subwarden"),
      Show(70, 776, "autowah"),
      Expand(47, 792),
      Show(84, 824, "chorus"),
      Show(84, 840, "flanger"),
      Show(84, 856, "phaser"),
      Show(84, 872, "sweeper"),
      Show(84, 888, "tremolo"),
      Show(56, 904, "matching"),
      Show(56, 936, "limiter"),
      {kCloseRack, nullptr}}},
    {2,
     {{{ShotStep::kClick, 118, 114}, "autolevel"},
      Show(118, 143, "volume-panorama"),
      Show(118, 172, "order"),
      Show(146, 201, "leveller"),
      Show(146, 230, "amp"),
      Show(174, 259, "equalizer"),
      Show(174, 317, "dynamiceq"),
      Show(174, 433, "surgepress"),
      Show(202, 462, "modulator"),
      Expand(128, 694),
      Show(202, 723, "dynamics"),
      Show(202, 752, "saturator"),
      Show(202, 781, "crossover"),
      Show(202, 868, "ratio"),
      // Opening the branch scrolls its rows into view.
      Expand(128, 926),
      Show(202, 868, "bandpass"),
      {OnRack(ShotStep::kWheel, 214, 260, -3), nullptr},
      Show(174, 955, "mixer"),
      kTreeNotch,
      Show(146, 984, "cabinet"),
      kTreeNotch,
      Show(146, 984, "subwarden"),
      kTreeNotch,
      Show(146, 984, "autowah"),
      kTreeNotch,
      Expand(100, 955),
      Show(174, 868, "chorus"),
      Show(174, 897, "flanger"),
      Show(174, 926, "phaser"),
      Show(174, 955, "sweeper"),
      Show(174, 984, "tremolo"),
      kTreeNotch,
      Show(118, 955, "matching"),
      kTreeNotch,
      Show(118, 955, "limiter"),
      {kCloseRack, nullptr}}},
};

// The first face's first continuous knob and its host parameter.
constexpr int32_t kKnobX = 61;
constexpr int32_t kKnobY = 75;
constexpr ParamID kKnobParameter = 1;

constexpr uint32_t kKeyEscape = 0xff1b;

// The pixels a blinking caret may change: a bar of up to 2 x 16.
constexpr int64_t kCaretPixels = 32;

// A window as the server shows it is painted: not blank and not black (a share of its pixels
// off its most common colour, most of them not black), its top rows (a caption bar, a menu's
// first entry) not one colour, and it is the reviewed picture where it has one.
void ExpectShownPainted(const X11Peer::WindowShot& shot, const std::string& picture,
                        int64_t tolerated) {
  SCOPED_TRACE(picture.empty() ? std::string("a window without a picture") : picture);
  const size_t count = size_t(shot.width) * size_t(shot.height);
  ASSERT_GT(count, 0u);
  ASSERT_EQ(shot.pixels.size(), count);
  std::unordered_map<uint32_t, size_t> colours;
  // A run of one colour counts at once: a painted window is mostly long runs.
  for (size_t i = 0; i < count;) {
    size_t end = i + 1;
    while (end < count && shot.pixels[end] == shot.pixels[i]) ++end;
    colours[shot.pixels[i]] += end - i;
    i = end;
  }
  size_t background = 0;
  for (const auto& [colour, n] : colours) background = std::max(background, n);
  EXPECT_GT(double(count - background) / double(count), 0.02) << "blank";
  EXPECT_LT(double(colours[0xFF000000u]) / double(count), 0.5) << "black";
  const auto top = shot.pixels.begin() + std::min<ptrdiff_t>(shot.width * 16, ptrdiff_t(count));
  EXPECT_NE(std::find_if(shot.pixels.begin(), top, [&](uint32_t p) { return p != shot.pixels[0]; }),
            top)
      << "the top rows are one colour";
  if (picture.empty()) return;
  ZBitmap bitmap(ZSize{shot.width, shot.height});
  std::copy(shot.pixels.begin(), shot.pixels.end(), bitmap.Pixels());
  const size_t slash = picture.rfind('/');
  ExpectGoldenImage(bitmap, picture.substr(slash + 1), picture.substr(0, slash), tolerated);
}

// The desktop's X resources at a scale (Xft.dpi 96 times it) while it lives, which the
// editor reads as its monitors' scale; none after it.
class ScaledDesktop {
 public:
  ScaledDesktop(X11Peer& peer, int32_t scale) : peer_(peer) {
    peer_.SetDesktopResources(scale == 1 ? std::string()
                                         : "Xft.dpi:\t" + std::to_string(96 * scale) + "\n");
  }
  ~ScaledDesktop() { peer_.SetDesktopResources(""); }
  ScaledDesktop(const ScaledDesktop&) = delete;
  ScaledDesktop& operator=(const ScaledDesktop&) = delete;

 private:
  X11Peer& peer_;
};

// The user's settings (the chosen face among them) stay in a folder of the test.
class ProductEditorInHosts : public ZVST3BundleFixture {
 protected:
  ProductEditorInHosts() : ZVST3BundleFixture(ProductLibrary()) {}
  void SetUp() override {
    host_ = X11HostWindow::Open(nullptr, 2400, 1600);
    if (host_ == nullptr) GTEST_SKIP() << "no X display";
    home_.MakeFolder("home");
    ZVST3BundleFixture::SetUp();
  }
  // The product's VST3 instance, set up as a host does; null when a step failed.
  std::unique_ptr<Instance> MakeVST3Instance() {
    PClassInfo2 info{};
    if (factory_.Query<IPluginFactory2>()->getClassInfo2(0, &info) != kResultOk) return nullptr;
    void* object = nullptr;
    if (factory_->createInstance(info.cid, IComponent::iid.data(), &object) != kResultOk) {
      return nullptr;
    }
    auto instance = std::make_unique<Instance>(static_cast<IComponent*>(object));
    return instance->SetUp() ? std::move(instance) : nullptr;
  }
  // The product's VST3 instance with its editor shown in the host's window, over the host's run
  // loop and frame; instance or view null when a step failed.
  struct HostedEditor {
    std::unique_ptr<Instance> instance;
    InterfacePtr<PollRunLoop> loop;
    InterfacePtr<PlugFrame> frame;
    InterfacePtr<IPlugView> view;
  };
  HostedEditor ShowVST3Editor() {
    HostedEditor hosted;
    hosted.instance = MakeVST3Instance();
    if (hosted.instance == nullptr) return hosted;
    hosted.loop = InterfacePtr<PollRunLoop>::Adopt(new PollRunLoop);
    hosted.frame = InterfacePtr<PlugFrame>::Adopt(new PlugFrame(hosted.loop.get()));
    hosted.view = AttachedEditorView(*hosted.instance, *hosted.frame.get());
    return hosted;
  }
  // The editor's view, made and attached to the host's window as a host shows it; null when
  // either step failed.
  InterfacePtr<IPlugView> AttachedEditorView(Instance& instance, PlugFrame& frame) {
    auto view = InterfacePtr<IPlugView>::Adopt(instance.controller->createView("editor"));
    if (!view) return view;
    view->setFrame(&frame);
    const auto parent = reinterpret_cast<void*>(uintptr_t(host_->Handle()));
    if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk) return {};
    return view;
  }
  platform::WindowHandle Editor() {
    const std::vector<platform::WindowHandle> children = host_->Children();
    return children.size() == 1 ? children[0] : 0;
  }
  // The editor's top bar as the server shows it: each face has its own.
  std::vector<uint32_t> TopBar(int32_t width) {
    return host_->ReadPixels(Editor(), {0, 0, width - 1, 39});
  }
  // A click on the "gui" button of a face shown at a size.
  void ClickGUISwitch(int32_t shown, int32_t width, int32_t height) {
    const ProductFace& face = kProductFaces[shown];
    const int32_t x = face.switchX * width / face.width;
    const int32_t y = face.switchY * height / face.height;
    const platform::WindowHandle child = Editor();
    ASSERT_NE(child, 0u);
    host_->SendButton(child, 1, x, y, true, clickTime_);
    host_->SendButton(child, 1, x, y, false, clickTime_ + 50);
    clickTime_ += 1000;
    host_->Sync();
  }
  // A drag of the editor's bottom right corner, on its resizing border, by (dx, dy): the
  // pointer taken there, pressed, moved in steps and let go, the host's loop run after each.
  template <class HostLoop>
  void DragResizingCorner(int32_t width, int32_t height, int32_t dx, int32_t dy,
                          HostLoop&& runHostLoop) {
    constexpr int kSteps = 4;
    const platform::WindowHandle child = Editor();
    ASSERT_NE(child, 0u);
    const int32_t x = width - 2;
    const int32_t y = height - 2;
    host_->MovePointer(child, x, y);
    host_->SendButton(child, 1, x, y, true, clickTime_);
    runHostLoop();
    for (int step = 1; step <= kSteps; ++step) {
      host_->MovePointer(child, x + dx * step / kSteps, y + dy * step / kSteps);
      runHostLoop();
    }
    host_->SendButton(child, 1, x + dx, y + dy, false, clickTime_ + 50);
    clickTime_ += 1000;
    runHostLoop();
  }

  // A drag of the knob at (x, y) by 40 px up (direction 1) or down (-1) in four steps: the
  // pointer taken there, pressed, afterPress run, moved and let go, the host's loop run after
  // each.
  template <class HostLoop, class AfterPress>
  void DragKnob(platform::WindowHandle child, int32_t x, int32_t y, int32_t direction,
                HostLoop&& runHostLoop, AfterPress&& afterPress) {
    host_->MovePointer(child, x, y);
    runHostLoop();
    host_->SendButton(child, 1, x, y, true, clickTime_);
    runHostLoop();
    afterPress();
    for (int32_t step = 1; step <= 4; ++step) {
      host_->MovePointer(child, x, y - 10 * step * direction);
      runHostLoop();
    }
    host_->SendButton(child, 1, x, y - 40 * direction, false, clickTime_ + 50);
    clickTime_ += 1000;
    runHostLoop();
  }

  // The host's content scale has the plug-in re-read the desktop's scale, whatever factor the
  // host gives: on the desktop at 1x the plug-in asks the host once for the size it has, at 2x
  // once for twice that size, and back at 1x once for the size it had (no size its rescale
  // passed through); the host follows each request.
  void ExpectContentScaleRoundTrip(IPlugView& view, PlugFrame& frame, const ViewRect& shown) {
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view.queryInterface(IPlugViewContentScaleSupport::iid.data(),
                                  reinterpret_cast<void**>(&scaling)),
              kResultOk);
    const std::unique_ptr<X11Peer> peer = X11Peer::Open(nullptr);
    ASSERT_NE(peer, nullptr);
    struct Step {
      int32_t desktop;
      float factor;
    };
    for (const Step step : {Step{1, 2.0f}, Step{2, 1.0f}, Step{1, 2.0f}}) {
      SCOPED_TRACE(std::to_string(step.desktop) + "x desktop, factor " +
                   std::to_string(step.factor));
      const ScaledDesktop desktop(*peer, step.desktop);
      frame.requests.clear();
      ASSERT_EQ(scaling->setContentScaleFactor(step.factor), kResultOk);
      ASSERT_EQ(frame.requests.size(), 1u);
      const int32 width = shown.getWidth() * step.desktop;
      const int32 height = shown.getHeight() * step.desktop;
      EXPECT_EQ(frame.requests[0].getWidth(), width);
      EXPECT_EQ(frame.requests[0].getHeight(), height);
      ViewRect size{};
      ASSERT_EQ(view.getSize(&size), kResultOk);
      EXPECT_EQ(size.getWidth(), width);
      EXPECT_EQ(size.getHeight(), height);
    }
    scaling->release();
    frame.requests.clear();
  }

  // The editor draws with the software drawer from the next start of the product's library on:
  // each start of OpenGL on a fresh display connection costs a large part of a cycle, and the
  // resizing-border tests open the editor on OpenGL. Its GUI ticks at the fastest rate, so
  // that the host's idle passes after a click wait only a few milliseconds each.
  void DrawWithSoftware() {
    home_.Put(std::string("config/") + kVendorName + "/GPU.xml",
              R"(<GPU Enable="0" FPS="240"/>)");
  }
  // The product's VST2 effect opened with its editor in the host's window, drawn with software;
  // false when a step failed.
  bool OpenVST2EditorDrawnWithSoftware(ProductVST2& product) {
    DrawWithSoftware();
    return product.Open() && product.OpenEditor(host_->Handle());
  }
  // The host's idle passes after an input, each a GUI period after the last: the GUI ticks at
  // most once a period, whichever host timer calls.
  // Idle passes until done answers true, for at most 2 s: a face switch is posted, built and
  // painted over a few ticks, more on a busy machine.
  static void IdleUntil(const std::function<void()>& pass, const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pass();
    }
  }
  static void IdlePasses(const std::function<void()>& pass) {
    for (int i = 0; i < 3; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pass();
    }
  }

  // A click on the editor at a point with modifier keys held, then the host's loop until the
  // peer has done its steps on the windows that came; the windows it read. None is left open.
  std::vector<X11Peer::WindowShot> OpenFromFace(X11Peer& peer, int32_t x, int32_t y,
                                                uint8_t modifiers, std::vector<ShotStep> steps,
                                                const std::function<void()>& pass) {
    const platform::WindowHandle child = Editor();
    EXPECT_NE(child, 0u);
    const size_t shownBefore = host_->ShownTopLevels().size();
    // The peer gives up on a step after its time-out: the run ends within that for each step.
    const auto runTimeout = std::chrono::milliseconds(kShotTimeoutMs) * int64_t(steps.size());
    peer.StartShots(std::move(steps), kShotTimeoutMs);
    host_->SendButton(child, 1, x, y, true, clickTime_, modifiers);
    host_->SendButton(child, 1, x, y, false, clickTime_ + 50, modifiers);
    clickTime_ += 1000;
    std::vector<X11Peer::WindowShot> shots;
    PassUntil(pass, [&] { return peer.ShotsDone(shots); }, runTimeout);
    PassUntil(pass, [&] { return host_->ShownTopLevels().size() == shownBefore; });
    EXPECT_EQ(host_->ShownTopLevels().size(), shownBefore) << "a window stayed open";
    // The window system takes no click for 100 ms after a window hides (the click that
    // closed a popup must not land below it): the next click comes later, as a user's does.
    const auto closed = std::chrono::steady_clock::now();
    PassUntil(pass, [&] {
      return std::chrono::steady_clock::now() - closed > std::chrono::milliseconds(150);
    });
    return shots;
  }

  // Opens each window the face opens, as a user does on a desktop at the scale, and checks
  // each one the server shows painted.
  void ExpectEachFaceWindowShownPainted(X11Peer& peer, int32_t scale,
                                        const std::function<void()>& pass) {
    SCOPED_TRACE(std::to_string(scale) + "x");
    for (const FaceWindow& window : kFaceWindows) {
      SCOPED_TRACE(window.name);
      std::vector<ShotStep> steps(window.steps, window.steps + window.count);
      for (ShotStep& step : steps) step = {step.then, step.x * scale, step.y * scale};
      const std::vector<X11Peer::WindowShot> shots =
          OpenFromFace(peer, window.x * scale, window.y * scale, window.modifiers,
                       std::move(steps), pass);
      ASSERT_EQ(shots.size(), size_t(window.count)) << "a window did not come";
      for (int32_t i = 0; i < window.count; ++i) {
        const bool last = i == window.count - 1;
        ExpectShownPainted(shots[size_t(i)],
                           std::string(window.pictures[i]) + "-" + std::to_string(scale) + "x",
                           window.caret && last ? kCaretPixels * scale * scale : 0);
      }
    }
  }
  // Walks to the shape's Presets window as a user does on a desktop at the scale: the Rack
  // painted after each step, the Presets window its picture (the same as on the scripted
  // window system).
  void ExpectShapePresetsShownPainted(X11Peer& peer, int32_t scale,
                                      const std::function<void()>& pass) {
    SCOPED_TRACE(std::to_string(scale) + "x, the shape's Presets window");
    const auto walk = std::find_if(std::begin(kShapePresetsWalks), std::end(kShapePresetsWalks),
                                   [&](const ShapePresetsWalk& w) { return w.scale == scale; });
    ASSERT_NE(walk, std::end(kShapePresetsWalks));
    const std::map<std::filesystem::path, std::string> states = WindowStates();
    const std::vector<X11Peer::WindowShot> shots = OpenFromFace(
        peer, kRackX * scale, kRackY * scale, 0,
        std::vector<ShotStep>(walk->steps, walk->steps + walk->count), pass);
    EXPECT_NE(WindowStates(), states) << "the Rack kept no state";
    RestoreWindowStates(states);
    ASSERT_EQ(shots.size(), size_t(walk->count)) << "a step's window did not come or change";
    for (int32_t i = 0; i < walk->count; ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const bool presets = walk->steps[i].window == ShotStep::kNew && i > 0;
      ExpectShownPainted(shots[size_t(i)],
                         presets ? kShapePresetsPicture + ("-" + std::to_string(scale) + "x")
                                 : std::string(),
                         0);
    }
  }
  using HostPass = std::function<void()>;
  using DesktopVisit = std::function<void(X11Peer& peer, int32_t scale, const HostPass& pass)>;
  // On a desktop at 1x, then at 2x, a VST3 editor drawn with software shown for the visit,
  // given the host's loop pass; removed after it.
  void OnEachDesktopInTheVST3Editor(const DesktopVisit& visit) {
    DrawWithSoftware();
    const std::unique_ptr<X11Peer> peer = X11Peer::Open(nullptr);
    ASSERT_NE(peer, nullptr);
    for (const int32_t scale : kDesktopScales) {
      const ScaledDesktop desktop(*peer, scale);
      HostedEditor hosted = ShowVST3Editor();
      ASSERT_NE(hosted.instance, nullptr);
      ASSERT_TRUE(hosted.view);
      hosted.loop->RunOnce();
      visit(*peer, scale, [&] { hosted.loop->RunOnce(); });
      RemoveViewAndExpectNothingLeft(*hosted.view.get(), *hosted.loop.get(), *host_);
      hosted.instance->TearDown();
    }
  }
  // The same with a VST2 effect set up as the VST3 instance is, given the host's idle.
  void OnEachDesktopInTheVST2Editor(const DesktopVisit& visit) {
    DrawWithSoftware();
    const std::unique_ptr<X11Peer> peer = X11Peer::Open(nullptr);
    ASSERT_NE(peer, nullptr);
    for (const int32_t scale : kDesktopScales) {
      const ScaledDesktop desktop(*peer, scale);
      ProductVST2 product;
      ASSERT_TRUE(product.Open()) << dlerror();
      product.Resume();
      ZVST2TestHost& host = product.host;
      ASSERT_TRUE(product.OpenEditor(host_->Handle()));
      host.Dispatch(platform::vst2::effEditIdle);
      visit(*peer, scale, [&] { host.Dispatch(platform::vst2::effEditIdle); });
      host.Dispatch(platform::vst2::effEditClose);
      EXPECT_EQ(host_->ChildCount(), 0);
      host.Dispatch(platform::vst2::effMainsChanged, 0, 0);
      host.Close();
    }
  }
  // Shows each module kind's panel in the Rack in turn as a user does on a desktop at the
  // scale: the Rack painted after each step, its picture after each step that shows a panel.
  void ExpectEachModuleKindsPanelShownPainted(X11Peer& peer, int32_t scale,
                                              const std::function<void()>& pass) {
    SCOPED_TRACE(std::to_string(scale) + "x, each module kind's panel");
    const auto walk = std::find_if(std::begin(kRackKindsWalks), std::end(kRackKindsWalks),
                                   [&](const RackKindsWalk& w) { return w.scale == scale; });
    ASSERT_NE(walk, std::end(kRackKindsWalks));
    std::vector<ShotStep> steps;
    for (const RackStep& step : walk->steps) steps.push_back(step.step);
    // The pointer rests in the screen's corner, not where the walks before left it over the
    // Rack: a control under it paints itself hovered.
    host_->MovePointer(host_->Handle(), kScreenCorner.x, kScreenCorner.y);
    host_->Sync();
    const std::map<std::filesystem::path, std::string> states = WindowStates();
    std::vector<X11Peer::WindowShot> shots =
        OpenFromFace(peer, kRackX * scale, kRackY * scale, 0, steps, pass);
    RestoreWindowStates(states);
    ASSERT_EQ(shots.size(), steps.size()) << "a step's window did not come or change";
    // Each shot is the Rack as the step before it left it; the first, the Rack as it opens.
    for (size_t i = 0; i < shots.size(); ++i) {
      const char* picture = i > 0 ? walk->steps[i - 1].picture : nullptr;
      if (picture != nullptr) MaskScreenEdges(shots[i]);
      SCOPED_TRACE("step " + std::to_string(i) + (picture != nullptr ? std::string(" ") + picture : ""));
      ExpectShownPainted(shots[i],
                         picture != nullptr ? std::string("hosts/windows/rack/x11-rack-") + picture +
                                                  "-" + std::to_string(scale) + "x"
                                            : std::string(),
                         kRoundedCurvePixels);
    }
  }
  // The Rack is fitted to the screen: its outermost rows and columns may lie off the screen,
  // where the server keeps no pixels, so they are set to one colour before the comparison.
  static void MaskScreenEdges(X11Peer::WindowShot& shot) {
    for (int32_t y = 0; y < shot.height; ++y) {
      for (int32_t x = 0; x < shot.width; ++x) {
        const bool edge = x < kScreenEdge || y < kScreenEdge || x >= shot.width - kScreenEdge ||
                          y >= shot.height - kScreenEdge;
        if (edge) shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] = 0xFF000000u;
      }
    }
  }
  static constexpr int32_t kScreenEdge = 2;
  // The host window's corner at the screen's bottom right (the test displays are 1280 x 1024).
  static constexpr ZPoint kScreenCorner{1279, 1023};
  // The Cabinet's impulse is drawn from a float transform, whose rounding moves with the FFT
  // plan a process was given: a few of its pixels may differ.
  static constexpr int64_t kRoundedCurvePixels = 64;
  // The windows' state files (path and bytes).
  std::map<std::filesystem::path, std::string> WindowStates() const {
    std::map<std::filesystem::path, std::string> states;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(home_.Root(), error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      const std::string file = it->path().filename().string();
      if (file.starts_with("Window_") && file.ends_with(".winstate"))
        states[it->path()] = ZTempFolder::GetAt(it->path().string());
    }
    return states;
  }
  // The windows' state files as they were: the next editor's windows open as before, not with
  // the branches and the selection a walk left in the Rack.
  void RestoreWindowStates(const std::map<std::filesystem::path, std::string>& kept) const {
    std::error_code error;
    for (const auto& [path, bytes] : WindowStates()) std::filesystem::remove(path, error);
    for (const auto& [path, bytes] : kept) ZTempFolder::PutAt(path.string(), bytes);
  }

  // A Shift+click on the first knob while the host holds the keyboard focus, so that the same
  // press activates the editor and opens the knob's value entry; the entry's window, 0 when none
  // came.
  platform::WindowHandle OpenValueEntryFromTheHostsFocus(const std::function<void()>& pass) {
    const platform::WindowHandle child = Editor();
    EXPECT_NE(child, 0u);
    host_->TakeFocus();
    pass();
    const std::vector<platform::WindowHandle> before = host_->ShownTopLevels();
    host_->SendButton(child, 1, kKnobX, kKnobY, true, clickTime_, platform::kModShift);
    host_->SendButton(child, 1, kKnobX, kKnobY, false, clickTime_ + 50, platform::kModShift);
    clickTime_ += 1000;
    platform::WindowHandle entry = 0;
    PassUntil(pass, [&] {
      for (const platform::WindowHandle shown : host_->ShownTopLevels()) {
        if (std::find(before.begin(), before.end(), shown) == before.end()) entry = shown;
      }
      return entry != 0;
    });
    return entry;
  }
  // The entry comes and holds the focus through the passes after it, as keys typed at once must
  // reach it; Escape sent to it closes it.
  void ExpectTheValueEntryKeepsTheFocusOfTheClickThatOpenedIt(const std::function<void()>& pass) {
    const size_t shownBefore = host_->ShownTopLevels().size();
    const platform::WindowHandle entry = OpenValueEntryFromTheHostsFocus(pass);
    ASSERT_NE(entry, 0u) << "no value entry came";
    PassUntil(pass, [&] { return host_->FocusWindow() == entry; });
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pass();
    }
    EXPECT_EQ(host_->FocusWindow(), entry) << "the focus went back to " << host_->FocusWindow();
    host_->SendKey(entry, kKeyEscape, true);
    host_->SendKey(entry, kKeyEscape, false);
    PassUntil(pass, [&] { return host_->ShownTopLevels().size() == shownBefore; });
    EXPECT_EQ(host_->ShownTopLevels().size(), shownBefore) << "the entry stayed open";
  }

  // Host passes until done answers true, for at most 20 s or the time given: a window is built, laid out and
  // painted over a few passes, many more on a busy machine with the sanitizers.
  static void PassUntil(const std::function<void()>& pass, const std::function<bool()>& done,
                        std::chrono::milliseconds longest = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + longest;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pass();
    }
  }
  static constexpr int32_t kShotTimeoutMs = 20000;

  ZTempFolder home_;
  ZScopedEnv config_{"XDG_CONFIG_HOME", home_.Native("config")};
  ZScopedEnv data_{"XDG_DATA_HOME", home_.Native("data")};
  // The file dialog shows the home folder by its name: one that is the same in every run.
  ZScopedEnv userHome_{"HOME", home_.Native("home")};
  std::unique_ptr<X11HostWindow> host_;
  uint64_t clickTime_ = 1000;
};

// The windows the face opens and the Rack with each module kind's panel, pictured at 1x and 2x,
// one editor at each. These come first: the library's GUI keeps the drawer of the first editor
// this process opens, and the pictures are the software drawer's.
TEST_F(ProductEditorInHosts, EachWindowTheVST3EditorsFaceOpensIsShownPainted) {
  OnEachDesktopInTheVST3Editor([&](X11Peer& peer, int32_t scale, const HostPass& pass) {
    ExpectEachFaceWindowShownPainted(peer, scale, pass);
    ExpectShapePresetsShownPainted(peer, scale, pass);
    ExpectEachModuleKindsPanelShownPainted(peer, scale, pass);
  });
}

TEST_F(ProductEditorInHosts, EachWindowTheVST2EditorsFaceOpensIsShownPainted) {
  OnEachDesktopInTheVST2Editor([&](X11Peer& peer, int32_t scale, const HostPass& pass) {
    ExpectEachFaceWindowShownPainted(peer, scale, pass);
    ExpectShapePresetsShownPainted(peer, scale, pass);
    ExpectEachModuleKindsPanelShownPainted(peer, scale, pass);
  });
}

TEST_F(ProductEditorInHosts, TheVST3EditorOpensResizesSwitchesFacesAndClosesAgainAndAgain) {
  DrawWithSoftware();
  const std::unique_ptr<Instance> instance = MakeVST3Instance();
  ASSERT_NE(instance, nullptr);
  auto loop = InterfacePtr<PollRunLoop>::Adopt(new PollRunLoop);
  auto frame = InterfacePtr<PlugFrame>::Adopt(new PlugFrame(loop.get()));
  const auto parent = reinterpret_cast<void*>(uintptr_t(host_->Handle()));
  std::vector<uint32_t> shownFaces[2];
  for (int cycle = 0; cycle < kProductEditorCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    const ProductFace& face = kProductFaces[cycle % 2];
    auto view = InterfacePtr<IPlugView>::Adopt(instance->controller->createView("editor"));
    ASSERT_TRUE(view);
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    // The host's resize: a quarter larger than the face.
    ViewRect larger{0, 0, face.width * 5 / 4, face.height * 5 / 4};
    ASSERT_EQ(view->onSize(&larger), kResultOk);
    loop->RunOnce();
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), larger.getWidth());
    EXPECT_EQ(size.getHeight(), larger.getHeight());
    EXPECT_EQ(host_->ChildCount(), 1);
    // Last, a content scale and back, after which the switch keeps the size as well.
    if (cycle == kProductEditorCycles - 1)
      ExpectContentScaleRoundTrip(*view.get(), *frame.get(), larger);
    // The click switches to the other face; the window keeps its size.
    const std::vector<uint32_t> before = TopBar(size.getWidth());
    if (cycle < 2) shownFaces[cycle] = before;
    EXPECT_EQ(before, shownFaces[cycle % 2]);
    ClickGUISwitch(cycle % 2, size.getWidth(), size.getHeight());
    IdleUntil([&] { loop->RunOnce(); }, [&] { return TopBar(size.getWidth()) != before; });
    EXPECT_NE(TopBar(size.getWidth()), before);
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), larger.getWidth());
    EXPECT_EQ(size.getHeight(), larger.getHeight());
    EXPECT_TRUE(frame->requests.empty());
    RemoveViewAndExpectNothingLeft(*view.get(), *loop.get(), *host_);
  }
  EXPECT_EQ(OwnSharedSegments(), 0);
  instance->TearDown();
}

// A corner drag that keeps the first face's aspect, 5:3.
constexpr int32_t kCornerDragX = 120;
constexpr int32_t kCornerDragY = 72;

TEST_F(ProductEditorInHosts, DraggingTheVST3EditorsResizingBorderResizesItAndAsksTheHost) {
  HostedEditor hosted = ShowVST3Editor();
  ASSERT_NE(hosted.instance, nullptr);
  ASSERT_TRUE(hosted.view);
  hosted.loop->RunOnce();
  ViewRect before{};
  ASSERT_EQ(hosted.view->getSize(&before), kResultOk);
  DragResizingCorner(before.getWidth(), before.getHeight(), kCornerDragX, kCornerDragY, [&] {
    for (int pass = 0; pass < 3; ++pass) hosted.loop->RunOnce();
  });
  ViewRect after{};
  ASSERT_EQ(hosted.view->getSize(&after), kResultOk);
  EXPECT_EQ(after.getWidth(), before.getWidth() + kCornerDragX);
  EXPECT_EQ(after.getHeight(), before.getHeight() + kCornerDragY);
  ASSERT_FALSE(hosted.frame->requests.empty());
  EXPECT_EQ(hosted.frame->requests.back().getWidth(), after.getWidth());
  EXPECT_EQ(hosted.frame->requests.back().getHeight(), after.getHeight());
  RemoveViewAndExpectNothingLeft(*hosted.view.get(), *hosted.loop.get(), *host_);
  hosted.instance->TearDown();
}

// A press on a knob after which the host takes the keyboard focus into its own window (as a
// window manager focusing the host's frame on the same click does) and the pointer is reported
// leaving: the drag goes on and the host hears the knob's new value.
TEST_F(ProductEditorInHosts, AVST3KnobDragSurvivesTheHostTakingTheFocusOnItsPress) {
  HostedEditor hosted = ShowVST3Editor();
  ASSERT_NE(hosted.instance, nullptr);
  ASSERT_TRUE(hosted.view);
  const auto runHostLoop = [&] {
    for (int pass = 0; pass < 3; ++pass) hosted.loop->RunOnce();
  };
  runHostLoop();
  const platform::WindowHandle child = Editor();
  ASSERT_NE(child, 0u);
  const double before = hosted.instance->controller->getParamNormalized(kKnobParameter);
  const int32_t direction = before > 0.5 ? -1 : 1;
  DragKnob(child, kKnobX, kKnobY, direction, runHostLoop, [&] {
    host_->TakeFocus();
    host_->SendLeave(child);
    runHostLoop();
  });
  const ComponentHandler::Heard heard = hosted.instance->handler->HeardOf(kKnobParameter);
  const double told = heard.values > 0 ? heard.last : before;
  EXPECT_GT((told - before) * direction, 1e-3);
  // The knob's own gesture: one beginEdit at the press, one endEdit at the release.
  EXPECT_EQ(heard.begins, 1);
  EXPECT_EQ(heard.ends, 1);
  RemoveViewAndExpectNothingLeft(*hosted.view.get(), *hosted.loop.get(), *host_);
  hosted.instance->TearDown();
}

// A host's own timer, counting its calls.
class CountingTimer final : public RefCounted<ITimerHandler> {
 public:
  tresult queryInterface(const TUID interfaceId, void** obj) override {
    return QueryInterface<ITimerHandler>(this, interfaceId, obj);
  }
  void onTimer() override { ++calls; }
  int calls = 0;

 private:
  ~CountingTimer() override = default;
};

// The middles of the settings menu's "75%", "150%" and "Paste settings" rows at 1x.
constexpr int32_t kMenuRowX = 80;
constexpr int32_t kRow75Y = 34;
constexpr int32_t kRow150Y = 76;
constexpr int32_t kPasteSettingsX = kPasteSettings.x;
constexpr int32_t kPasteSettingsY = kPasteSettings.y;

// While a menu or dialog of the VST3 editor is open, the host's loop turns: every pass returns
// with the window still open and the host's own timer fires at each; a message box that a
// menu entry opens waits the same way and closes, the menu highlights the row under the
// pointer and takes a choice (a zoom, asked of the host), and a host that closes the editor
// while a menu is open finds the menu closed and nothing left.
TEST_F(ProductEditorInHosts, TheVST3HostsLoopTurnsWhileAMenuOrADialogOfTheEditorIsOpen) {
  DrawWithSoftware();
  HostedEditor hosted = ShowVST3Editor();
  ASSERT_NE(hosted.instance, nullptr);
  ASSERT_TRUE(hosted.view);
  auto timer = InterfacePtr<CountingTimer>::Adopt(new CountingTimer);
  hosted.loop->registerTimer(timer.get(), 10);
  const auto pass = [&] { hosted.loop->RunOnce(); };
  pass();
  const platform::WindowHandle editor = Editor();
  ASSERT_NE(editor, 0u);
  const size_t shownBefore = host_->ShownTopLevels().size();
  // Opens a window with a click on the face; the window, or 0 when none came.
  const auto open = [&](int32_t x, int32_t y, uint8_t modifiers) -> platform::WindowHandle {
    host_->SendButton(editor, 1, x, y, true, clickTime_, modifiers);
    host_->SendButton(editor, 1, x, y, false, clickTime_ + 50, modifiers);
    clickTime_ += 1000;
    PassUntil(pass, [&] { return host_->ShownTopLevels().size() > shownBefore; });
    const std::vector<platform::WindowHandle> shown = host_->ShownTopLevels();
    return shown.size() > shownBefore ? shown.back() : 0;
  };
  // The host's loop turns with the window open: each pass returns and fires the host's timer.
  const auto expectHostTurning = [&] {
    const int before = timer->calls;
    for (int i = 0; i < 20; ++i) pass();
    EXPECT_EQ(timer->calls, before + 20);
    EXPECT_EQ(host_->ShownTopLevels().size(), shownBefore + 1);
  };
  const auto closed = [&] { return host_->ShownTopLevels().size() == shownBefore; };
  // A click right after a window hides is not taken: the next comes later, as a user's does.
  const auto afterClosing = [&] {
    const auto now = std::chrono::steady_clock::now();
    PassUntil(pass, [&] {
      return std::chrono::steady_clock::now() - now > std::chrono::milliseconds(150);
    });
  };

  {
    SCOPED_TRACE("a message box the menu opens");
    const platform::WindowHandle menu = open(kMenuX, kMenuY, 0);
    ASSERT_NE(menu, 0u);
    expectHostTurning();
    // "Paste settings" with no settings on the clipboard: an error box, modal in its turn.
    host_->SendButton(menu, 1, kPasteSettingsX, kPasteSettingsY, true, clickTime_);
    host_->SendButton(menu, 1, kPasteSettingsX, kPasteSettingsY, false, clickTime_ + 50);
    clickTime_ += 1000;
    const auto box = [&]() -> platform::WindowHandle {
      const std::vector<platform::WindowHandle> shown = host_->ShownTopLevels();
      return shown.size() == shownBefore + 1 && shown.back() != menu ? shown.back() : 0;
    };
    PassUntil(pass, [&] { return box() != 0; });
    const platform::WindowHandle message = box();
    ASSERT_NE(message, 0u);
    expectHostTurning();
    host_->SendKey(message, kKeyEscape, true);
    host_->SendKey(message, kKeyEscape, false);
    PassUntil(pass, closed);
    ASSERT_TRUE(closed());
    afterClosing();
  }
  {
    SCOPED_TRACE("menu");
    const platform::WindowHandle menu = open(kMenuX, kMenuY, 0);
    ASSERT_NE(menu, 0u);
    expectHostTurning();
    const auto row = [&](int32_t y) { return host_->ReadPixels(menu, {4, y - 8, 200, y + 8}); };
    // The row under the pointer is highlighted, and only that one.
    const std::vector<uint32_t> plain = row(kRow150Y);
    host_->MovePointer(menu, kMenuRowX, kRow150Y);
    PassUntil(pass, [&] { return row(kRow150Y) != plain; });
    const std::vector<uint32_t> highlighted = row(kRow150Y);
    EXPECT_NE(highlighted, plain) << "the row under the pointer is not highlighted";
    const std::vector<uint32_t> other = row(kRow75Y);
    host_->MovePointer(menu, kMenuRowX, kRow75Y);
    PassUntil(pass, [&] { return row(kRow150Y) != highlighted && row(kRow75Y) != other; });
    EXPECT_NE(row(kRow150Y), highlighted) << "the row the pointer left stays highlighted";
    EXPECT_NE(row(kRow75Y), other) << "the row under the pointer is not highlighted";
    hosted.frame->requests.clear();
    host_->MovePointer(menu, kMenuRowX, kRow150Y);
    pass();
    host_->SendButton(menu, 1, kMenuRowX, kRow150Y, true, clickTime_);
    host_->SendButton(menu, 1, kMenuRowX, kRow150Y, false, clickTime_ + 50);
    clickTime_ += 1000;
    PassUntil(pass, [&] { return closed() && !hosted.frame->requests.empty(); });
    ASSERT_EQ(hosted.frame->requests.size(), 1u);
    EXPECT_EQ(hosted.frame->requests[0].getWidth(), kProductFaces[0].width * 3 / 2);
    EXPECT_EQ(hosted.frame->requests[0].getHeight(), kProductFaces[0].height * 3 / 2);
    afterClosing();
  }
  {
    SCOPED_TRACE("closing the editor with a menu open");
    ASSERT_NE(open(kMenuX * 3 / 2, kMenuY * 3 / 2, 0), 0u);
    pass();
    hosted.loop->unregisterTimer(timer.get());
    RemoveViewAndExpectNothingLeft(*hosted.view.get(), *hosted.loop.get(), *host_);
    host_->Sync();
    EXPECT_TRUE(closed()) << "the menu stayed open";
  }
  hosted.instance->TearDown();
}

// A drag of the same knob in the VST2 editor, the host idling between the moves: one begin and
// one end edit, and the knob's new value automated between them.
TEST_F(ProductEditorInHosts, AVST2KnobDragIsOneHostGesture) {
  ProductVST2 product;
  ASSERT_TRUE(OpenVST2EditorDrawnWithSoftware(product)) << dlerror();
  ZVST2TestHost& host = product.host;
  const auto idle = [&] {
    for (int pass = 0; pass < 3; ++pass) host.Dispatch(platform::vst2::effEditIdle);
  };
  idle();
  const platform::WindowHandle child = Editor();
  ASSERT_NE(child, 0u);
  const double before = host.GetParameter(kKnobParameter);
  const int32_t direction = before > 0.5 ? -1 : 1;
  DragKnob(child, kKnobX, kKnobY, direction, idle, [] {});
  const ZHostHeard heard = HeardOfEdits(host.edits, static_cast<uint32_t>(kKnobParameter));
  EXPECT_EQ(heard.begins, 1);
  EXPECT_EQ(heard.ends, 1);
  ASSERT_GT(heard.values, 0);
  EXPECT_GT((heard.last - before) * direction, 1e-3);
  host.Dispatch(platform::vst2::effEditClose);
  EXPECT_EQ(host_->ChildCount(), 0);
}

// The value entry a Shift+click opens keeps the focus in both formats when that click is also
// the one that takes the focus into the editor from the host. A host that closes the editor
// while the entry is open finds the entry closed and nothing left.
TEST_F(ProductEditorInHosts, TheVST3ValueEntryKeepsTheFocusOfTheClickThatOpenedIt) {
  DrawWithSoftware();
  HostedEditor hosted = ShowVST3Editor();
  ASSERT_NE(hosted.instance, nullptr);
  ASSERT_TRUE(hosted.view);
  const auto pass = [&] { hosted.loop->RunOnce(); };
  pass();
  ExpectTheValueEntryKeepsTheFocusOfTheClickThatOpenedIt(pass);
  // The window system takes no click for 100 ms after a window hides.
  const auto closed = std::chrono::steady_clock::now();
  PassUntil(pass, [&] {
    return std::chrono::steady_clock::now() - closed > std::chrono::milliseconds(150);
  });
  const size_t shownBefore = host_->ShownTopLevels().size();
  ASSERT_NE(OpenValueEntryFromTheHostsFocus(pass), 0u) << "no value entry came";
  RemoveViewAndExpectNothingLeft(*hosted.view.get(), *hosted.loop.get(), *host_);
  host_->Sync();
  EXPECT_EQ(host_->ShownTopLevels().size(), shownBefore) << "the entry stayed open";
  hosted.instance->TearDown();
}

TEST_F(ProductEditorInHosts, TheVST2ValueEntryKeepsTheFocusOfTheClickThatOpenedIt) {
  ProductVST2 product;
  ASSERT_TRUE(OpenVST2EditorDrawnWithSoftware(product)) << dlerror();
  ZVST2TestHost& host = product.host;
  const auto pass = [&] { host.Dispatch(platform::vst2::effEditIdle); };
  pass();
  ExpectTheValueEntryKeepsTheFocusOfTheClickThatOpenedIt(pass);
  host.Dispatch(platform::vst2::effEditClose);
  EXPECT_EQ(host_->ChildCount(), 0);
}

TEST_F(ProductEditorInHosts, TheVST2EditorOpensSwitchesFacesAndClosesAgainAndAgain) {
  DrawWithSoftware();
  namespace vst2 = platform::vst2;
  ProductVST2 product;
  ASSERT_TRUE(product.Open()) << dlerror();
  ZVST2TestHost& host = product.host;
  const auto chunk = [&] {
    void* data = nullptr;
    const auto size = host.Dispatch(vst2::effGetChunk, 0, 0, &data);
    return size > 0 && data != nullptr
               ? std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size)
               : std::vector<char>();
  };
  std::vector<char> openState;
  std::vector<uint32_t> shownFaces[2];
  for (int cycle = 0; cycle < kProductEditorCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    // The host's size is the window's: the design size of the first face, kept by a switch.
    EXPECT_EQ(product.EditorSize(), (std::pair{kProductFaces[0].width, kProductFaces[0].height}));
    const auto [width, height] = product.EditorSize();
    ASSERT_TRUE(product.OpenEditor(host_->Handle()));
    host.Dispatch(vst2::effEditIdle);
    EXPECT_EQ(host_->ChildCount(), 1);
    const std::vector<uint32_t> before = TopBar(width);
    if (cycle < 2) shownFaces[cycle] = before;
    EXPECT_EQ(before, shownFaces[cycle % 2]);
    ClickGUISwitch(cycle % 2, width, height);
    const int32_t shownWidth = width;
    IdleUntil([&] { host.Dispatch(vst2::effEditIdle); },
              [&] { return TopBar(shownWidth) != before; });
    EXPECT_NE(TopBar(width), before);
    EXPECT_TRUE(host.sizeRequests.empty());
    if (cycle == 0) openState = chunk();
    host.Dispatch(vst2::effEditClose);
    EXPECT_EQ(host_->ChildCount(), 0);
    // A state saved with the editor open loads with it closed and saves the same bytes.
    if (cycle == 0) {
      std::vector<char> bytes = openState;
      EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, vst2::VstIntPtr(bytes.size()), bytes.data()), 1);
      EXPECT_EQ(chunk(), openState);
    }
  }
  host.Close();
  EXPECT_EQ(OwnSharedSegments(), 0);
}

TEST_F(ProductEditorInHosts, DraggingTheVST2EditorsResizingBorderResizesItAndAsksTheHost) {
  ProductVST2 product;
  ASSERT_TRUE(product.Open()) << dlerror();
  ZVST2TestHost& host = product.host;
  const auto [width, height] = product.EditorSize();
  ASSERT_TRUE(product.OpenEditor(host_->Handle()));
  host.Dispatch(platform::vst2::effEditIdle);
  DragResizingCorner(width, height, kCornerDragX, kCornerDragY, [&] {
    for (int pass = 0; pass < 3; ++pass) host.Dispatch(platform::vst2::effEditIdle);
  });
  const std::pair dragged{width + kCornerDragX, height + kCornerDragY};
  EXPECT_EQ(product.EditorSize(), dragged);
  ASSERT_FALSE(host.sizeRequests.empty());
  EXPECT_EQ(host.sizeRequests.back(), dragged);
  host.Dispatch(platform::vst2::effEditClose);
  EXPECT_EQ(host_->ChildCount(), 0);
}

}  // namespace
