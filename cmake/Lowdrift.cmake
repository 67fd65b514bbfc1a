# Build helpers shared by every folder.

add_library(lowdrift_options INTERFACE)
target_compile_options(lowdrift_options INTERFACE -Wall -Wextra)
# __FILE__ (every test's assertion sites) names sources relative to the tree, so that the objects
# of two checkouts are the same and share the compiler cache.
target_compile_options(lowdrift_options INTERFACE "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
target_include_directories(lowdrift_options INTERFACE "${CMAKE_SOURCE_DIR}")
if(LOWDRIFT_WERROR)
  target_compile_options(lowdrift_options INTERFACE -Werror)
endif()
if(LOWDRIFT_SANITIZE AND LOWDRIFT_TSAN)
  message(FATAL_ERROR "LOWDRIFT_SANITIZE and LOWDRIFT_TSAN cannot be combined")
endif()
if(LOWDRIFT_SANITIZE)
  target_compile_options(lowdrift_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(lowdrift_options INTERFACE -fsanitize=address,undefined)
endif()
# The fuzzers see the code they test: every library carries libFuzzer's coverage counters.
if(LOWDRIFT_LIBFUZZER)
  target_compile_options(lowdrift_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(LOWDRIFT_TSAN)
  target_compile_options(lowdrift_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(lowdrift_options INTERFACE -fsanitize=thread)
endif()

# Sanitized builds compile at -O1 in place of -O2, the fastest for build and test time together
# (-O1 still runs the flow analysis that some warnings need), with line tables only: enough for
# the sanitizers' reports. A Debug build keeps full debug information.
#
# The fuzz replays, the benchmarks and the test programs that run for seconds only (targets that
# set LOWDRIFT_DRIVER) compile at -O0 in the Clang sanitized build: a sanitized build never times a
# benchmark, a replay's or a short test program's time goes into the libraries, which keep -O1,
# and these programs cost only build time there, a third of it at -O0. The long-running test
# programs keep -O1 (tests/CMakeLists.txt): their loops over inline code of the libraries ran up
# to nine times slower at -O0. Clang's warnings do not depend on the optimiser; GCC's do, so its
# builds keep -O1 everywhere.
#
# A few library sources (lowdrift_unoptimised_when_sanitized) instantiate their templates for
# every case: optimising them under the sanitizers costs minutes each, far more than the tests
# lose running their code unoptimised, so the Clang sanitized build compiles them at -O0 as well.
# GCC's builds keep them at -O1 for its warnings.
if(LOWDRIFT_SANITIZE OR LOWDRIFT_TSAN)
  set(driver "$<BOOL:$<TARGET_PROPERTY:LOWDRIFT_DRIVER>>")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(level "$<IF:${driver},-O0,-O1>")
  else()
    set(level "-O1")
  endif()
  target_compile_options(lowdrift_options INTERFACE "$<$<CONFIG:RelWithDebInfo>:${level};-g1>")
endif()
# lowdrift_driver(target...): marks fuzz replays, benchmarks and short test programs (see above).
function(lowdrift_driver)
  set_target_properties(${ARGN} PROPERTIES LOWDRIFT_DRIVER ON)
endfunction()
# lowdrift_unoptimised_when_sanitized(source...): library sources of the calling folder that the
# Clang sanitized build compiles at -O0 (see above). A source with options of its own joins no
# batch.
function(lowdrift_unoptimised_when_sanitized)
  if((LOWDRIFT_SANITIZE OR LOWDRIFT_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O0>")
  endif()
endfunction()
# lowdrift_optimised_when_sanitized(source...): library sources of the calling folder whose pixel
# loops the GUI tests run over whole windows, frame after frame: the Clang sanitized build
# compiles them at -O2, where -O1 leaves their inner helpers uninlined and their row loops
# unvectorised. Every access is still checked. GCC's builds keep -O1 for its warnings. A source
# with options of its own joins no batch.
function(lowdrift_optimised_when_sanitized)
  if((LOWDRIFT_SANITIZE OR LOWDRIFT_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O2>")
  endif()
endfunction()

# A Clang release build links with lld, which places the functions that creating and setting up
# a first instance run next to each other, then those that only loading and the start run
# (cmake/startup-symbols.txt, written by scripts/gen_startup_symbols.py): the start gives the
# pages it read back, and an instance then holds few pages of code. The other builds link with
# mold, which is faster and reads no such list.
find_program(LOWDRIFT_LLD ld.lld)
find_program(LOWDRIFT_MOLD mold)
if(LOWDRIFT_LLD AND CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_link_options(lowdrift_options INTERFACE -fuse-ld=lld
    "LINKER:--symbol-ordering-file=${CMAKE_SOURCE_DIR}/cmake/startup-symbols.txt"
    LINKER:--no-warn-symbol-ordering)
elseif(LOWDRIFT_MOLD)
  target_link_options(lowdrift_options INTERFACE -fuse-ld=mold)
endif()

find_package(Threads REQUIRED)
target_link_libraries(lowdrift_options INTERFACE Threads::Threads)

# Libraries and test executables compile their sources in batches of LOWDRIFT_UNITY_BATCH_SIZE,
# one translation unit each, so file-local names must differ across a folder. A source with
# compile options of its own (a kernel's processor level, for one) is always compiled alone:
# CMake never batches a source that has COMPILE_OPTIONS, COMPILE_DEFINITIONS or
# INCLUDE_DIRECTORIES set.
option(LOWDRIFT_UNITY_BUILD "Compile libraries and tests in batches of sources" ON)
set(LOWDRIFT_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build")

# The batched targets are listed in LOWDRIFT_BATCHED_TARGETS, for the unity-name check.
function(lowdrift_batch_sources target)
  if(LOWDRIFT_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${LOWDRIFT_UNITY_BATCH_SIZE})
    set_property(GLOBAL APPEND PROPERTY LOWDRIFT_BATCHED_TARGETS ${target})
  endif()
endfunction()

# The libraries built so far, lowest first (the programs above them link them all).
set_property(GLOBAL PROPERTY LOWDRIFT_LIBRARIES "")

# lowdrift_add_library(folder [SOURCES extra...] [EXCLUDE_DIRS dir...] [LINK lib...])
# One static library per folder, from every .cpp below it (minus EXCLUDE_DIRS), linking the
# libraries of the layers below its own (cmake/Layers.cmake) and nothing above.
function(lowdrift_add_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;EXCLUDE_DIRS;LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/${dir}/")
  endforeach()
  list(APPEND sources ${ARG_SOURCES})
  if(NOT folder IN_LIST LOWDRIFT_LAYER_NAMES)
    message(FATAL_ERROR "${folder}/ has no layer: declare it in cmake/Layers.cmake")
  endif()
  set(lower "")
  foreach(below IN LISTS LOWDRIFT_LAYER_BELOW_${folder})
    if(TARGET lowdrift_${below})
      list(APPEND lower lowdrift_${below})
    endif()
  endforeach()
  set(target lowdrift_${folder})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC lowdrift_options ${lower} ${ARG_LINK})
    lowdrift_batch_sources(${target})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE lowdrift_options ${lower} ${ARG_LINK})
  endif()
  set_property(GLOBAL APPEND PROPERTY LOWDRIFT_LIBRARIES ${target})
endfunction()

# lowdrift_link_every_library(target...): the programs link every library built so far. In the
# sanitized builds they link one shared library that holds them all, linked once: nearly every
# such program (a benchmark, a fuzz replay) pulls in most of the libraries, and the links of over
# a hundred sanitized programs of a hundred megabytes each took most of a build whose objects came
# from the compiler cache. Other builds link the static libraries: a release build's benchmarks
# are timed optimised across them, and a libFuzzer build links only the targets it fuzzes.
function(lowdrift_link_every_library)
  get_property(libraries GLOBAL PROPERTY LOWDRIFT_LIBRARIES)
  if(NOT (LOWDRIFT_SANITIZE OR LOWDRIFT_TSAN) OR LOWDRIFT_LIBFUZZER)
    foreach(target IN LISTS ARGN)
      target_link_libraries(${target} PRIVATE ${libraries})
    endforeach()
    return()
  endif()
  if(NOT TARGET lowdrift_every)
    set(archives "")
    foreach(library IN LISTS libraries)
      get_target_property(type ${library} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND archives ${library})
      endif()
    endforeach()
    set(source "${CMAKE_BINARY_DIR}/lowdrift_every.cpp")
    file(GENERATE OUTPUT "${source}" CONTENT "// The libraries' objects come whole from their archives.\n")
    add_library(lowdrift_every SHARED "${source}")
    list(JOIN archives "," joined)
    target_link_libraries(lowdrift_every PUBLIC lowdrift_options
      PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${joined}>")
    # The libraries below them, which each library links as it is, are linked whole as well.
    set_property(TARGET lowdrift_every PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${joined}")
    # The static FFTW (platform/CMakeLists.txt) stays private to the library, as it does in the
    # bundles: its threads code is not position independent for symbols that others could see.
    foreach(fftw IN ITEMS libfftw3f_threads.a libfftw3_threads.a libfftw3f.a libfftw3.a)
      target_link_options(lowdrift_every PRIVATE "LINKER:--exclude-libs=${fftw}")
    endforeach()
  endif()
  # The static libraries after it give the programs their compile options and the system
  # libraries they link; the linker takes no archive member for a name the shared library holds.
  foreach(target IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE lowdrift_every ${libraries})
  endforeach()
endfunction()

# lowdrift_add_plugin_bundle(name [SOURCES source...] [LIBRARIES library...])
# The plug-in shared library around the given sources and libraries, which define the product's
# creation function. The entry points come from lowdrift_hosts, linked whole so that every
# format's exported functions are in, and from hosts/library/ (entries no static library may
# hold); only the names in hosts/exports.map are exported. The library is laid out as a VST3
# bundle, <name>.vst3/Contents/x86_64-linux/<name>.so, and copied as a plain VST2 library to
# vst/<name>.so (both below the build folder's "plugins" folder).
function(lowdrift_add_plugin_bundle name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(exports "${CMAKE_SOURCE_DIR}/hosts/exports.map")
  set(root "${CMAKE_BINARY_DIR}/plugins")
  file(GLOB library_entries CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/hosts/library/*.cpp")
  add_library(${name} MODULE ${ARG_SOURCES} ${library_entries})
  # Libraries above hosts/ (the product's) bring it along, after them: it is linked whole
  # wherever it comes from, and only once (lld refuses an archive's objects taken twice).
  if(ARG_LIBRARIES)
    target_link_libraries(${name} PRIVATE lowdrift_options ${ARG_LIBRARIES})
  else()
    target_link_libraries(${name} PRIVATE lowdrift_options
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,lowdrift_hosts>")
  endif()
  set_property(TARGET ${name} PROPERTY LINK_LIBRARY_OVERRIDE_lowdrift_hosts WHOLE_ARCHIVE)
  target_link_options(${name} PRIVATE "LINKER:--version-script=${exports}")
  # The library stays mapped after the host's last dlclose: its process-wide objects (the
  # library context, worker threads, event queues) live for the process, as they do when the
  # library is linked into an executable.
  target_link_options(${name} PRIVATE "LINKER:-z,nodelete")
  # A missing symbol must fail the link, not the host's load. Clang leaves the sanitizer
  # runtimes of a shared library to the executable, so the check is for the other builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT (LOWDRIFT_SANITIZE OR LOWDRIFT_TSAN))
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LINK_DEPENDS "${exports}"
    LIBRARY_OUTPUT_DIRECTORY "${root}/${name}.vst3/Contents/x86_64-linux")
  # The library carries the bundled face (draw/fonts/), whose licence travels with it.
  set(font_licence "${CMAKE_SOURCE_DIR}/draw/fonts/LICENSE")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${root}/vst" "${root}/${name}.vst3/Contents/Resources"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${name}>" "${root}/vst/${name}.so"
    COMMAND ${CMAKE_COMMAND} -E copy "${font_licence}" "${root}/${name}.vst3/Contents/Resources/DejaVuSans-LICENSE.txt"
    COMMAND ${CMAKE_COMMAND} -E copy "${font_licence}" "${root}/vst/DejaVuSans-LICENSE.txt"
    VERBATIM)
endfunction()
