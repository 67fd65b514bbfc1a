#pragma once

// The "text/uri-list" of a drop (RFC 2483): lines of URIs, '#' comments, CR LF or LF ends. The
// bytes of a drop onto us come from another program; this part needs no server, so it can be
// tested and fuzzed alone.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::x11 {

// The decoded absolute paths of the list's "file://" URIs on this host (no host, "localhost"
// or this machine's name), in order. Other URIs, and a path that decodes to a NUL or a line
// end, are left out; a malformed %-escape stays as it is.
std::vector<std::string> LocalFilePaths(const std::vector<uint8_t>& list);

// The list of "file://" URIs (no host) of absolute paths, each line ending with CR LF; every
// byte but the unreserved ones and '/' is %-escaped, so LocalFilePaths gives the paths back.
std::string FileUriList(const std::vector<std::string>& paths);

}  // namespace platform::x11
