# The unity-name check on a small planted build tree (batches of 2): it must fail and name
# exactly the file-local names that two sources within a batch's reach define (also across a
# batch boundary) or that a using-declaration brings beside a file-local one, and pass over the
# lawful ones (one type under two identical aliases, one name under two identical
# using-declarations, names of a named namespace, file-local ones that a named namespace tells
# apart, of a class or a function body, in comments and texts, macro invocations, GoogleTest's
# printer, sources farther apart than a batch).
#
#   cmake -DCHECK=<unity_names> -DWORK_DIR=<scratch folder> -P UnityNames_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../ExpectFindings.cmake")

set(tree "${WORK_DIR}/unity-planted")
file(REMOVE_RECURSE "${tree}")
file(WRITE "${tree}/src/a.cpp" [=[
#include <chrono>
namespace {
// namespace { constexpr int kHidden = 0; }
using Clock = std::chrono::steady_clock;
constexpr int kModifierKeys = 1;
const char* kTextA = "namespace { int kInText; }";
void PrintTo(int, std::ostream*) {}
}  // namespace
namespace detail {
int Shared() { return 1; }
}  // namespace detail
]=])
file(WRITE "${tree}/src/b.cpp" [=[
#include <chrono>
namespace {
using Clock = std::chrono::steady_clock;
constexpr unsigned kModifierKeys = 2;
struct Local {
  static int Member() { return 0; }
};
TEST(Suite, Case) { static int counted = 0; }
void PrintTo(double, std::ostream*) {}
}  // namespace
namespace detail {
int Shared();
}  // namespace detail
]=])
file(WRITE "${tree}/src/c.cpp" [=[
#include <algorithm>
using std::max;
static int Helper(int x) { return x; }
static const int kFar = 3;
namespace { int Blend(int a) { return a; } }
]=])
file(WRITE "${tree}/src/d.cpp" [=[
#include <algorithm>
using std::max;
using colours::Blend;
static int Helper(double x) { return static_cast<int>(x); }
namespace z {
static int kFar = 5;
namespace {
constexpr int kModifierKeys = 6;
}
}
]=])
file(WRITE "${tree}/src/e.cpp" [=[
namespace { constexpr int kFar = 4; }
]=])
# The batches [a], [b], [c, d], [e]: a and b meet across a boundary, c and d in one batch, c and
# e sit a batch apart.
set(batch 0)
foreach(sources IN ITEMS "a" "b" "c;d" "e")
  set(text "")
  foreach(source IN LISTS sources)
    string(APPEND text "#include \"${tree}/src/${source}.cpp\"\n")
  endforeach()
  file(WRITE "${tree}/build/lib.dir/Unity/unity_${batch}_cxx.cxx" "${text}")
  math(EXPR batch "${batch} + 1")
endforeach()

execute_process(COMMAND "${CHECK}" 2 "${tree}/build/lib.dir/Unity" "${tree}/build/none"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

expect_findings(RESULT "${result}" OUTPUT "${output}" WHAT "repeated file-local names"
  LINES
    "kModifierKeys: defined file-locally by ${tree}/src/a.cpp and by ${tree}/src/b.cpp"
    "Helper: defined file-locally by ${tree}/src/c.cpp and by ${tree}/src/d.cpp"
    "Blend: defined file-locally by ${tree}/src/c.cpp and by ${tree}/src/d.cpp"
  COUNTS "defined file-locally by" 3)
