#pragma once
// A built tool run as a process, as its users run it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/core/ZTempFolder.h"

extern char** environ;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a tool in folder's "work" folder; what it prints is kept beside that folder.
inline ToolRun RunToolIn(const std::string& tool, const ZTempFolder& folder,
                         const std::vector<std::string>& arguments) {
  folder.MakeFolder("work");
  std::vector<std::string> words = {tool};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, folder.Native("stdout").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, folder.Native("stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.Native("work").c_str());
  pid_t pid = 0;
  ToolRun run;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ADD_FAILURE() << "the tool did not start: " << std::strerror(error);
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = folder.Get("stdout");
  run.err = folder.Get("stderr");
  return run;
}
