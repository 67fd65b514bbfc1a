#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "core/ZPath.h"
#include "io/ZFile.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTempFolder.h"

namespace {

// A temporary folder with a stand-in for the desktop's opener first on PATH: it records its
// arguments, one per line, in "opened".
class ZFileExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Script("bin/xdg-open", "printf '%s\\n' \"$#\" \"$@\" >> " + temp_.Native("opened") + "\n");
    path_.emplace("PATH", temp_.Native("bin") + ":/usr/bin:/bin");
    cwd_ = ::getcwd(nullptr, 0);
  }
  void TearDown() override {
    EXPECT_EQ(::chdir(cwd_), 0);
    ::free(cwd_);
  }
  void Script(const std::string& name, const std::string& body) {
    temp_.Put(name, "#!/bin/sh\n" + body);
    ::chmod(temp_.Native(name).c_str(), 0755);
  }
  // The opener runs detached: wait (a bounded while) until it has written its lines.
  std::string Opened(size_t lines) {
    for (int i = 0; i < 500; ++i) {
      const std::string text = temp_.Get("opened");
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return temp_.Get("opened");
  }

  ZTempFolder temp_;
  std::optional<ZScopedEnv> path_;
  char* cwd_ = nullptr;
};

TEST_F(ZFileExecuteTest, EachArgumentReachesTheProgramAsItIs) {
  Script("run.sh", "printf '%s\\n' \"$@\" > args; exit 7\n");
  ZStringArray arguments;
  for (const char* argument : {"a b", "$(touch pwned)", "; rm -rf x", "\"quoted\"", "*"})
    arguments.Add(ZString::FromCString(argument));
  const int32_t code = ZFile::Execute(temp_.Path("run.sh"), &arguments, temp_.Path(), true, false);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(temp_.Get("args"), "a b\n$(touch pwned)\n; rm -rf x\n\"quoted\"\n*\n");
  EXPECT_FALSE(temp_.Exists("pwned"));
  // The folder became the current folder.
  EXPECT_EQ(MakeAbsolutePath("x").ToUtf8(), MakeAbsolutePath(temp_.Path("x")).ToUtf8());
}

TEST_F(ZFileExecuteTest, ProgramsAreFoundAlongThePath) {
  Script("bin/tool", "exit 3\n");
  EXPECT_EQ(ZFile::Execute("tool", nullptr, ZString(), true, false), 3);
}

TEST_F(ZFileExecuteTest, ADocumentIsOpenedByTheDesktop) {
  temp_.Put("notes.txt", "text");
  EXPECT_EQ(ZFile::Execute(temp_.Path("notes.txt"), nullptr, ZString(), true, false), 0);
  EXPECT_EQ(temp_.Get("opened"), "1\n" + temp_.Native("notes.txt") + "\n");
}

TEST_F(ZFileExecuteTest, AProgramThatCannotStartFailsWithTheSystemsText) {
  ZStringArray arguments;
  arguments.Add("x");
  const ZString missing = temp_.Path("missing");
  const ZException e = Caught([&] { ZFile::Execute(missing, &arguments, ZString(), true, false); });
  EXPECT_EQ(e.GetMessage().ToUtf8(), "Could not execute file \"" + temp_.Native("missing") +
                                         "\". No such file or directory");
  EXPECT_EQ(temp_.Get("opened"), "");
}

TEST_F(ZFileExecuteTest, OnlyWebAndMailAddressesReachTheOpener) {
  for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "http://a b", "http://",
                              "-http://x", "/usr/bin/xterm", "http://x\n-y"})
    ZFile::ExecuteWWW(ZString::FromCString(refused));
  ZFile::ExecuteMail("a@b.c?cc=victim@d.e", "x");
  ZFile::ExecuteMail("no-at-sign", "");
  ZFile::ExecuteWWW("");

  ZFile::ExecuteWWW("https://example.com/a?b=c&d");
  EXPECT_EQ(Opened(2), "1\nhttps://example.com/a?b=c&d\n");
  ZFile::ExecuteMail("support@example.com", "Hello World & more");
  EXPECT_EQ(Opened(4),
            "1\nhttps://example.com/a?b=c&d\n"
            "1\nmailto:support@example.com?subject=Hello%20World%20%26%20more\n");
  ZFile::ExecuteMail("support@example.com", "");
  EXPECT_EQ(Opened(6).substr(Opened(6).rfind("1\nmailto")), "1\nmailto:support@example.com\n");
}

TEST_F(ZFileExecuteTest, ShowFolderHandsOnlyAnExistingFolderToTheOpener) {
  temp_.Put("a file.txt", "x");
  temp_.Put("odd $(name) & 'x'/keep", "x");
  ZFile::ShowFolder(ZString::FromUtf8(temp_.Native("a file.txt")));
  ZFile::ShowFolder(ZString::FromUtf8(temp_.Native("missing")));
  ZFile::ShowFolder(ZString());
  const std::string odd = temp_.Native("odd $(name) & 'x'");
  ZFile::ShowFolder(ZString::FromUtf8(odd));
  EXPECT_EQ(Opened(2), "1\n" + odd + "\n");
}

}  // namespace
