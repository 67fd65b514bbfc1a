// "Copy settings" and "Paste settings" of the product's settings menu on a real X server, with
// another program (xclip) on the other side of the CLIPBOARD: it reads what the editor copied,
// and the editor pastes what it put there. The editor's host ticks turn while xclip runs, so
// that the editor serves the selection.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/ZModule.h"
#include "editor/ZPluginEditorWindow.h"
#include "gui/ZEmbeddedEditor.h"
#include "platform/x11/X11HostWindow.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "tests/product/ZHostTick.h"
#include "tests/product/ZProductTestDocuments.h"
#include "tests/product/x11/ZEditorTicks.h"
#include "tests/product/x11/ZOpenProductEditor.h"

extern char** environ;

namespace {

using platform::x11::X11HostWindow;

constexpr int32_t kCopySettings = 220;
constexpr int32_t kPasteSettings = 221;
constexpr auto kLongest = std::chrono::seconds(10);

// xclip with a fixed argument list, its standard input and error on pipes of ours; the
// program's end is awaited (or forced) when the object goes.
class Xclip {
 public:
  explicit Xclip(std::vector<const char*> arguments) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>("xclip")};
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "xclip", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
  }
  ~Xclip() {
    if (pid_ > 0 && !Ended()) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
  }
  Xclip(const Xclip&) = delete;
  Xclip& operator=(const Xclip&) = delete;

  bool Started() const { return pid_ > 0; }
  // Writes the whole text to its input and ends the input.
  void Send(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
      const ssize_t n = write(input_, text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
    close(input_);
    input_ = -1;
  }
  // Takes what it wrote so far.
  const std::string& Output() {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(output_, buffer, sizeof buffer)) > 0) output_text_.append(buffer, size_t(n));
    return output_text_;
  }
  bool Ended() {
    if (status_ < 0 && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    }
    return status_ >= 0;
  }
  bool EndedWell() const { return status_ >= 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int status_ = -1;
  std::string output_text_;
};

class ProductSettingsClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = X11HostWindow::Open(nullptr, 1200, 800);
    if (host_ == nullptr) GTEST_SKIP() << "no X display";
    editor_ = OpenProductEditor(product_, host_->Handle());
    ASSERT_NE(editor_, nullptr);
    window_ = dynamic_cast<ZPluginEditorWindow*>(&editor_->Window());
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (editor_ != nullptr) editor_->Close();
    if (product_ != nullptr) product_->Uninitialize();
  }
  // The host's ticks until done() holds or the time is up.
  template <class Done>
  bool TickUntil(Done done) {
    return TickEditorUntil(*editor_, kLongest, done);
  }
  ZMultiParameter& Input() const { return producttest::Multi(*product_, 2); }
  double Set(double value) {
    Input().Value.SetNormalized(value);
    Input().Value.NotifyChanged(true, false, false);
    return Input().Value.GetNormalized();
  }

  producttest::HeldLibraryModule library_;
  std::unique_ptr<X11HostWindow> host_;
  std::unique_ptr<CustomPlugin> product_;
  ZEmbeddedEditor* editor_ = nullptr;
  ZPluginEditorWindow* window_ = nullptr;
};

TEST_F(ProductSettingsClipboard, AnotherProgramReadsTheCopyAndTheEditorPastesItsText) {
  const double copied = Set(0.0);
  window_->RunSettingsMenuEntry(kCopySettings, {});

  Xclip reader({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
  ASSERT_TRUE(reader.Started()) << "xclip is missing";
  ASSERT_TRUE(TickUntil([&] { return reader.Ended(); }));
  ASSERT_TRUE(reader.EndedWell()) << reader.Output();
  // The compact form: "$" and the Base64 of the packed settings document.
  const std::string text = reader.Output();
  ASSERT_GT(text.size(), 1u);
  EXPECT_EQ(text[0], '$');
  ASSERT_NE(Set(1.0), copied);

  // xclip owns the clipboard with the text and serves one request, which the paste makes.
  Xclip writer({"-i", "-selection", "clipboard", "-t", "UTF8_STRING", "-quiet", "-loops", "1"});
  ASSERT_TRUE(writer.Started());
  writer.Send(text);
  // Its second line comes as it waits for the request, with the selection taken.
  const auto waiting = [&] {
    return writer.Output().find("Waiting for a selection request") != std::string::npos;
  };
  ASSERT_TRUE(TickUntil(waiting)) << writer.Output();
  window_->RunSettingsMenuEntry(kPasteSettings, {});
  EXPECT_EQ(Input().Value.GetNormalized(), copied);
  ASSERT_TRUE(TickUntil([&] { return writer.Ended(); }));
  EXPECT_TRUE(writer.EndedWell()) << writer.Output();
}

}  // namespace
