# The layering check, three rules over the library folders:
# - includes: every quoted include whose path starts with a folder of the tree
#   ("dsp/eq/ZEqBand.h") must name the including file's own layer or one below it;
# - names: a class that only a layer beside or above defines is named nowhere in a layer, not
#   even in a forward declaration ("class ZControl;" in io/): code that names a class stands on
#   it as much as code that includes its header. The names of LOWDRIFT_LAYER_UPWARD_NAMES
#   (Layers.cmake) are the known exceptions, and an exception no code needs fails too;
# - X11: only platform/x11 includes X11 headers (this rule covers tools/, bench/, fuzz/ and
#   tests/ too).
# Each finding names file, line and both layers; the check fails when there is any.
#
#   cmake -DLOWDRIFT_SOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/Layers.cmake")

if(NOT IS_DIRECTORY "${LOWDRIFT_SOURCE_DIR}")
  message(FATAL_ERROR "LOWDRIFT_SOURCE_DIR must name the tree to check")
endif()

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
set(x11_pattern "^[ \t]*#[ \t]*include[ \t]*[<\"]X11/")
# A class, struct, union or enum with its body (or bases) on the line that names it.
set(definition_pattern
    "^[ \t]*(template[ \t]*<[^>]*>[ \t]*)?(class|struct|union|enum)([ \t]+class)?[ \t]+(Z[A-Za-z0-9_]*)([ \t]+final)?[ \t]*[:{]")
set(known ${LOWDRIFT_LAYER_NAMES} ${LOWDRIFT_TOP_FOLDERS})
set(violations 0)
set(checked 0)

# The text of a file or line without its comments and texts, so that neither names a class.
function(strip_to_code text out)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\"[^\"\n]*\"" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The Z names that the code of text uses, once each.
function(used_names text out)
  strip_to_code("${text}" text)
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])Z[A-Za-z0-9_]*" used "${text}")
  list(TRANSFORM used REPLACE "^[^Z]" "")
  list(REMOVE_DUPLICATES used)
  set(${out} "${used}" PARENT_SCOPE)
endfunction()

# Whether a class that the layers in defined_in define may be named in layer.
function(may_name layer name defined_in out)
  set(${out} TRUE PARENT_SCOPE)
  if("${layer}:${name}" IN_LIST LOWDRIFT_LAYER_UPWARD_NAMES)
    set_property(GLOBAL APPEND PROPERTY LOWDRIFT_UPWARD_NAMES_SEEN "${layer}:${name}")
    return()
  endif()
  foreach(definer IN LISTS defined_in)
    if(definer STREQUAL layer OR definer IN_LIST LOWDRIFT_LAYER_BELOW_${layer})
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The lines of a file, one list element each: the characters that a CMake list treats specially
# become harmless first (none of them can be part of an include's leading folder or of a name).
function(file_lines file out)
  file(READ "${file}" text)
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Reports the upward includes and names of file (whose layer is layer), with their line
# numbers. upward: the names it may not use.
function(report_upward file layer upward)
  file_lines("${file}" lines)
  file(RELATIVE_PATH name "${LOWDRIFT_SOURCE_DIR}" "${file}")
  set(number 0)
  set(found 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" shown)
    if(line MATCHES "${include_pattern}")
      set(target "${CMAKE_MATCH_1}")
      if(target IN_LIST known AND NOT target STREQUAL layer
         AND NOT target IN_LIST LOWDRIFT_LAYER_BELOW_${layer})
        message("${name}:${number}: layer ${layer} includes layer ${target}, which is not below it: ${shown}")
        math(EXPR found "${found} + 1")
      endif()
    endif()
    if(upward)
      used_names("${line}" used)
      foreach(class IN LISTS used)
        if(class IN_LIST upward)
          list(JOIN defined_in_${class} ", " definers)
          message("${name}:${number}: layer ${layer} names ${class} of layer ${definers}, which is not below it: ${shown}")
          math(EXPR found "${found} + 1")
          # Each name once per file: its first use shows where the file stands on it.
          list(REMOVE_ITEM upward ${class})
        endif()
      endforeach()
    endif()
  endforeach()
  set(found ${found} PARENT_SCOPE)
endfunction()

set(code_globs "*.h" "*.hpp" "*.inc" "*.c" "*.cpp")

# The layers that define each class: defined_in_<name>.
foreach(layer IN LISTS LOWDRIFT_LAYER_NAMES)
  set(files_${layer} "")
  if(NOT IS_DIRECTORY "${LOWDRIFT_SOURCE_DIR}/${layer}")
    continue()
  endif()
  list(TRANSFORM code_globs PREPEND "${LOWDRIFT_SOURCE_DIR}/${layer}/" OUTPUT_VARIABLE globs)
  file(GLOB_RECURSE files_${layer} LIST_DIRECTORIES false ${globs})
  foreach(file IN LISTS files_${layer})
    file(STRINGS "${file}" definitions REGEX "${definition_pattern}")
    foreach(definition IN LISTS definitions)
      string(REGEX REPLACE "${definition_pattern}.*" "\\4" class "${definition}")
      if(NOT layer IN_LIST defined_in_${class})
        list(APPEND defined_in_${class} ${layer})
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(layer IN LISTS LOWDRIFT_LAYER_NAMES)
  foreach(file IN LISTS files_${layer})
    math(EXPR checked "${checked} + 1")
    # Most files stand only on their own layer and those below: a quick look at the whole text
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
    file(READ "${file}" text)
    used_names("${text}" used)
    set(upward "")
    foreach(class IN LISTS used)
      if(DEFINED defined_in_${class})
        may_name(${layer} ${class} "${defined_in_${class}}" allowed)
        if(NOT allowed)
          list(APPEND upward ${class})
        endif()
      endif()
    endforeach()
    if(suspect OR upward)
      report_upward("${file}" ${layer} "${upward}")
      math(EXPR violations "${violations} + ${found}")
    endif()
  endforeach()
endforeach()

# X11 headers, everywhere but in platform/x11.
foreach(folder IN LISTS known)
  list(TRANSFORM code_globs PREPEND "${LOWDRIFT_SOURCE_DIR}/${folder}/" OUTPUT_VARIABLE globs)
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${globs})
  list(FILTER files EXCLUDE REGEX "^${LOWDRIFT_SOURCE_DIR}/platform/x11/")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" x11 REGEX "${x11_pattern}")
    if(NOT x11)
      continue()
    endif()
    file_lines("${file}" lines)
    file(RELATIVE_PATH name "${LOWDRIFT_SOURCE_DIR}" "${file}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "${x11_pattern}")
        string(STRIP "${line}" shown)
        message("${name}:${number}: only platform/x11 includes X11 headers: ${shown}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# An exception that no code needs any more would let the name back in unseen.
get_property(seen GLOBAL PROPERTY LOWDRIFT_UPWARD_NAMES_SEEN)
foreach(entry IN LISTS LOWDRIFT_LAYER_UPWARD_NAMES)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 layer)
  if(IS_DIRECTORY "${LOWDRIFT_SOURCE_DIR}/${layer}" AND NOT entry IN_LIST seen)
    message("cmake/Layers.cmake: ${entry} is named no more: drop it from LOWDRIFT_LAYER_UPWARD_NAMES")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} finding(s): includes or names that reach a layer not below their own, or X11 headers outside platform/x11")
endif()
message("Layers hold: ${checked} files checked")
