#include "platform/Process_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace platform {

namespace {

std::atomic<ProgramStarter> gStarter{nullptr};

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The path execve is given; the search happens here because the child may only make
// async-signal-safe calls.
int Resolve(const std::string& program, std::string& path) {
  if (program.empty()) return ENOENT;
  if (program.find('/') != std::string::npos) {
    path = program;
    return 0;
  }
  const char* variable = std::getenv("PATH");
  const std::string search = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= search.size()) {
    size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    const std::string folder = end > start ? search.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    if (IsExecutableFile(candidate)) {
      path = candidate;
      return 0;
    }
    start = end + 1;
  }
  return ENOENT;
}

// Child side: execve or report its error number through the pipe. Async-signal-safe only.
[[noreturn]] void Exec(const char* path, char* const* argv, int reportFd) {
  ::execve(path, argv, environ);
  const int error = errno;
  ssize_t ignored = ::write(reportFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

int WaitFor(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return errno;
  return 0;
}

}  // namespace

int StartProgram(const std::string& program, const std::vector<const char*>& arguments,
                 bool wait, int& exitCode) {
  if (const ProgramStarter starter = gStarter.load()) return starter(program, arguments, wait, exitCode);
  std::string path;
  if (const int error = Resolve(program, path)) return error;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);

  // The child writes execve's error number here; a clean exec closes the pipe unwritten.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }
  if (child == 0) {
    ::close(report[0]);
    if (!wait) {
      // Detach: the grandchild is adopted by init, which reaps it.
      const pid_t grandchild = ::fork();
      if (grandchild < 0) {
        const int error = errno;
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
      }
      if (grandchild > 0) ::_exit(0);
      ::setsid();
    }
    Exec(path.c_str(), argv.data(), report[1]);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got != static_cast<ssize_t>(sizeof error)) error = 0;

  int status = 0;
  if (const int waitError = WaitFor(child, status); waitError != 0 && error == 0) error = waitError;
  if (error != 0) return error;
  if (wait) exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return 0;
}

ProgramStarter SetProgramStarter(ProgramStarter starter) noexcept {
  return gStarter.exchange(starter);
}

}  // namespace platform
