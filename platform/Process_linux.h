#pragma once

// Starting programs without a shell: every argument reaches the program as its own argv entry,
// exactly as given.

#include <string>
#include <vector>

namespace platform {

// Starts `program` (looked up along PATH when it holds no '/') with `arguments` after argv[0],
// in the current folder. With wait, returns when the program has ended and sets exitCode (128 +
// the signal number when a signal ended it); without, the program runs on detached, leaving no
// zombie behind. Returns 0, or the error number of the failed start (ENOENT when the program is
// not found, EACCES when it is not executable, ...).
int StartProgram(const std::string& program, const std::vector<const char*>& arguments,
                 bool wait, int& exitCode);

// What StartProgram hands every start to instead of starting it: tests record the calls and
// nothing runs. Null (the default) starts programs. Returns the one replaced.
using ProgramStarter = int (*)(const std::string& program,
                               const std::vector<const char*>& arguments, bool wait,
                               int& exitCode);
ProgramStarter SetProgramStarter(ProgramStarter starter) noexcept;

}  // namespace platform
