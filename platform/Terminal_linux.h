#pragma once

// What a command-line program needs to know about the terminal it writes to.

namespace platform {

// True when the process's standard error goes to a terminal (not a file or a pipe).
bool StandardErrorIsTerminal();

}  // namespace platform
