# The layering check: reads every quoted include of a library folder whose path starts with a
# folder of the tree ("dsp/eq/ZEqBand.h") and fails, naming file, line and both layers, when that
# folder is not below the including file's own layer. Includes of the file's own layer are free.
#
#   cmake -DLOWDRIFT_SOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/Layers.cmake")

if(NOT IS_DIRECTORY "${LOWDRIFT_SOURCE_DIR}")
  message(FATAL_ERROR "LOWDRIFT_SOURCE_DIR must name the tree to check")
endif()

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
set(known ${LOWDRIFT_LAYER_NAMES} ${LOWDRIFT_TOP_FOLDERS})
set(violations 0)
set(checked 0)

# Reports the upward includes of file (whose layer is layer), with their line numbers.
function(report_upward file layer)
  file(READ "${file}" text)
  # One list element per line: the characters that a CMake list treats specially become
  # harmless first (none of them can be part of an include's leading folder).
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  file(RELATIVE_PATH name "${LOWDRIFT_SOURCE_DIR}" "${file}")
  set(number 0)
  set(found 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${include_pattern}")
      set(target "${CMAKE_MATCH_1}")
      if(target IN_LIST known AND NOT target STREQUAL layer
         AND NOT target IN_LIST LOWDRIFT_LAYER_BELOW_${layer})
        string(STRIP "${line}" line)
        message("${name}:${number}: layer ${layer} includes layer ${target}, which is not below it: ${line}")
        math(EXPR found "${found} + 1")
      endif()
    endif()
  endforeach()
  set(found ${found} PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS LOWDRIFT_LAYER_NAMES)
  if(NOT IS_DIRECTORY "${LOWDRIFT_SOURCE_DIR}/${layer}")
    continue()
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false
    "${LOWDRIFT_SOURCE_DIR}/${layer}/*.h" "${LOWDRIFT_SOURCE_DIR}/${layer}/*.hpp"
    "${LOWDRIFT_SOURCE_DIR}/${layer}/*.inc" "${LOWDRIFT_SOURCE_DIR}/${layer}/*.c"
    "${LOWDRIFT_SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    # Most files include only their own layer and those below: a quick look at the whole text
    # first, the line-by-line reading only for a file that may reach up.
    file(STRINGS "${file}" includes REGEX "${include_pattern}")
    set(suspect FALSE)
    foreach(line IN LISTS includes)
      if(line MATCHES "${include_pattern}")
        set(target "${CMAKE_MATCH_1}")
        if(target IN_LIST known AND NOT target STREQUAL layer
           AND NOT target IN_LIST LOWDRIFT_LAYER_BELOW_${layer})
          set(suspect TRUE)
          break()
        endif()
      endif()
    endforeach()
    if(suspect)
      report_upward("${file}" ${layer})
      math(EXPR violations "${violations} + ${found}")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) reach a layer that is not below their own")
endif()
message("Layers hold: ${checked} files checked")
