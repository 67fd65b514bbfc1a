# The libraries in layers, lowest first: each entry names a library and the libraries it stands
# on. A library includes and links only the libraries below it (those it stands on, and theirs);
# tools/, bench/, fuzz/ and tests/ stand above every library. Folders not yet in the tree keep
# their place, so that a new library finds its floor already set. The README's layout table
# shows the same order; the layering test (CheckLayers.cmake) reads it from here.
set(LOWDRIFT_LAYERS
  "platform:"
  "core: platform"
  "io: core"
  "values: io"
  "dsp: values"
  "plugin: dsp"
  "hosts: plugin"
  "modulation: plugin"
  "modules: modulation"
  "draw: io"
  "gui: draw values"
  "widgets: gui plugin"
  "views: widgets dsp modulation"
  "editor: views modules"
  "product: editor modules hosts")

# The classes that a layer names today although only a layer beside or above it defines them,
# as "layer:class"; the layering check passes them and reports every other such name. Each is a
# pointer or reference handed down through a lower layer's interface (the control that a preset
# dialog opens over, the plug-in that owns a DSP block, the drawer that paints a caption), to be
# replaced by an interface of the lower layer; the list only shrinks. (The check's own test gives
# a list of its own.)
if(NOT DEFINED LOWDRIFT_LAYER_UPWARD_NAMES)
  set(LOWDRIFT_LAYER_UPWARD_NAMES
    "io:ZControl"
    "values:ZAlphaMask"
    "values:ZBitmap"
    "values:ZDrawer"
    "dsp:ZAudioPlugin"
    "dsp:ZBitmap"
    "plugin:ZControl"
    "plugin:ZModulationVoice"
    "plugin:ZToolButton"
    "plugin:ZToolButtonPayload"
    "modulation:ZMenu"
    "modulation:ZMeters"
    "modules:ZBitmap"
    "draw:ZControl")
endif()

# The folders that stand above every library.
set(LOWDRIFT_TOP_FOLDERS tools bench fuzz tests)

# Sets LOWDRIFT_LAYER_NAMES (the libraries, lowest first) and, for each library x,
# LOWDRIFT_LAYER_BELOW_x (every library below it).
function(lowdrift_read_layers)
  set(names "")
  foreach(entry IN LISTS LOWDRIFT_LAYERS)
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} name)
    math(EXPR rest "${colon} + 1")
    string(SUBSTRING "${entry}" ${rest} -1 floors)
    separate_arguments(floors UNIX_COMMAND "${floors}")
    set(below "")
    foreach(floor IN LISTS floors)
      if(NOT floor IN_LIST names)
        message(FATAL_ERROR "Layer ${name} stands on ${floor}, which is not declared before it")
      endif()
      list(APPEND below ${floor} ${LOWDRIFT_LAYER_BELOW_${floor}})
    endforeach()
    list(REMOVE_DUPLICATES below)
    set(LOWDRIFT_LAYER_BELOW_${name} "${below}")
    set(LOWDRIFT_LAYER_BELOW_${name} "${below}" PARENT_SCOPE)
    list(APPEND names ${name})
  endforeach()
  set(LOWDRIFT_LAYER_NAMES "${names}" PARENT_SCOPE)
endfunction()

lowdrift_read_layers()
