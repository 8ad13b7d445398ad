cmake_minimum_required(VERSION 3.25)
# Fails when an #include points up a layer. Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
# Each production folder may include its own headers and those of the folders below it; tests,
# benchmarks and fuzz targets may also include the test support. Qt appears only in platform
# sources and private headers (*_p.h) and in the test support. A private header belongs to its
# library (the first folder of its path: platform, grid, controls ...): production code of
# another library may not include it, test code may. The grid's area folders (grid/store,
# grid/paint ...) are part of the grid's layer; a grid member defined in an area folder is
# declared in that folder's class-body fragment (see the end of this file).

# folder -> folders its production code may include (besides itself)
set(allow_platform/rtl "")
set(allow_platform/win "platform/rtl")
set(allow_platform/gdiplus "platform/rtl;platform/win")
set(allow_platform/ui "platform/rtl;platform/win;platform/gdiplus")
set(allow_platform/chart "platform/rtl;platform/win;platform/gdiplus;platform/ui")
set(allow_platform/exchange "platform/rtl")
set(platform_all "platform/rtl;platform/win;platform/gdiplus;platform/ui;platform/chart;platform/exchange")
set(allow_serial "${platform_all}")
set(allow_instruments "${platform_all}")
set(allow_controls "${platform_all}")
set(allow_dropdowns "${platform_all};controls")
set(allow_grid "${platform_all};controls;dropdowns")
# The grid drop-down sits above the grid; the drop-down demo shows it.
set(allow_grid/dropdown "${platform_all};controls;dropdowns;grid")
set(allow_dropdowns/demo "${platform_all};controls;dropdowns;grid;grid/dropdown")
# Tests of a folder may also include what its tests render (the drop-downs' demo window).
set(test_allow_dropdowns "dropdowns/demo")
set(test_allow_grid/dropdown "dropdowns/demo")
set(allow_app "${platform_all};serial;instruments;controls;dropdowns;grid;grid/dropdown")
set(allow_testing "${platform_all}")
set(allow_bench "${platform_all};serial;instruments;controls;dropdowns;grid;grid/dropdown;app;testing")
set(allow_fuzz "${allow_bench}")
set(layers platform/rtl platform/win platform/gdiplus platform/ui platform/chart platform/exchange platform/testing
           serial instruments controls grid/dropdown dropdowns/demo dropdowns grid app testing bench fuzz)

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.inc" "${ROOT}/*.cpp")
set(errors "")
foreach(f ${files})
  if(f MATCHES "^build" OR f MATCHES "^\\.")
    continue()
  endif()
  # The folder the file belongs to, and whether it is test code.
  set(layer "")
  foreach(l ${layers})
    if(f MATCHES "^${l}/")
      set(layer ${l})
      break()
    endif()
  endforeach()
  if(layer STREQUAL "")
    continue()
  endif()
  set(is_test FALSE)
  if(f MATCHES "/tests/" OR f MATCHES "/e2e/" OR layer MATCHES "^(bench|fuzz|testing|platform/testing)$")
    set(is_test TRUE)
  endif()
  set(allowed ${layer} ${allow_${layer}})
  if(layer STREQUAL "platform/testing")
    set(allowed ${layer} ${platform_all})
  endif()
  if(is_test)
    # Test code sees its own layer, everything below it and the test support.
    list(APPEND allowed testing platform/testing ${test_allow_${layer}})
  endif()
  file(STRINGS "${ROOT}/${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(inc ${includes})
    if(inc MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(path ${CMAKE_MATCH_1})
      if(NOT path MATCHES "/")
        continue()  # a header beside the file
      endif()
      # The folder the included header belongs to.
      set(target "")
      foreach(l ${layers})
        if(path MATCHES "^${l}/")
          set(target ${l})
          break()
        endif()
      endforeach()
      if(target STREQUAL "")
        continue()
      endif()
      string(REGEX MATCH "^[^/]+" library "${f}")
      # A fuzz target may run a library's shared test support (a tests/*Support.h header).
      if(path MATCHES "/tests/" AND NOT target STREQUAL layer AND NOT (layer STREQUAL "fuzz" AND path MATCHES "/tests/[^/]*Support\\.h$"))
        list(APPEND errors "${f}: includes another folder's test file ${path}")
      elseif(path MATCHES "_p\\.h$" AND NOT is_test AND NOT path MATCHES "^${library}/")
        list(APPEND errors "${f}: includes ${path}, a private header of another library")
      elseif(NOT target IN_LIST allowed)
        list(APPEND errors "${f}: ${layer} may not include ${path}")
      endif()
    elseif(inc MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)[/>]")
      # Qt stays inside the platform's sources and private headers, and the test support.
      if(NOT (layer MATCHES "^platform/" AND (f MATCHES "\\.cpp$" OR f MATCHES "_p\\.h$"))
         AND NOT is_test)
        list(APPEND errors "${f}: Qt header <${CMAKE_MATCH_1}> outside the platform's sources")
      endif()
    endif()
  endforeach()
endforeach()

# The grid's class is declared in grid/AdvGrid.h and in one fragment (*.inc) per area folder,
# included in its class body. A member defined in grid/<area>/ is declared in that area's
# fragments (or in grid/AdvGrid.h), so that a reader finds a member where its code is.
set(grid_class DEreDuzeroVaro)
file(READ "${ROOT}/grid/AdvGrid.h" grid_header)
file(GLOB grid_areas LIST_DIRECTORIES true RELATIVE "${ROOT}/grid" "${ROOT}/grid/*")
foreach(area ${grid_areas})
  if(NOT IS_DIRECTORY "${ROOT}/grid/${area}" OR area MATCHES "^(tests|e2e|demo|dropdown)$")
    continue()
  endif()
  # What the area's fragments and the class header declare, comments left out.
  set(declared "${grid_header}")
  file(GLOB fragments "${ROOT}/grid/${area}/*.inc")
  foreach(inc ${fragments})
    file(READ "${inc}" text)
    string(APPEND declared "\n${text}")
  endforeach()
  string(REGEX REPLACE "//[^\n]*" "" declared "${declared}")
  file(GLOB sources RELATIVE "${ROOT}" "${ROOT}/grid/${area}/*.cpp")
  foreach(f ${sources})
    # A definition reads "<type> DEreDuzeroVaro::<name>(", in the first column or indented.
    # Indented, a line is taken for a definition only with a type in front (a constructor or
    # destructor needs none), so a qualified call ("DEreDuzeroVaro::Paint();",
    # "return DEreDuzeroVaro::Find(...)", "a && DEreDuzeroVaro::Ready()") is none.
    file(STRINGS "${ROOT}/${f}" definitions
         REGEX "^[ \t]*([A-Za-z_][^=;(]*[ \t*&])?${grid_class}::~?[A-Za-z_][A-Za-z0-9_]*[ \t]*\\(")
    set(names "")
    foreach(d ${definitions})
      string(REGEX MATCH "${grid_class}::(~?[A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(" m "${d}")
      set(name ${CMAKE_MATCH_1})
      if(d MATCHES "^[ \t]")
        string(REGEX MATCH "^[ \t]*([^(]*)${grid_class}::" m "${d}")
        set(prefix "${CMAKE_MATCH_1}")
        if(NOT (name STREQUAL grid_class OR name STREQUAL "~${grid_class}")
           AND (prefix MATCHES "^[ \t]*$"
                OR prefix MATCHES "^(return|throw|else|case|default|co_return|co_yield|delete|new|goto)[ \t:]"
                OR prefix MATCHES "(&&|\\|\\||[?!+/%^|-]|[^:]:)[ \t]*$"))
          continue()
        endif()
      endif()
      list(APPEND names ${name})
    endforeach()
    list(REMOVE_DUPLICATES names)
    foreach(name ${names})
      if(NOT declared MATCHES "[^A-Za-z0-9_]${name}[ \t]*\\(")
        list(APPEND errors "${f}: ${grid_class}::${name} is declared outside grid/${area}/*.inc and grid/AdvGrid.h")
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Includes that point up a layer, or grid members declared away from their area:\n  ${text}")
endif()
message(STATUS "Every include points down a layer; every grid member is declared in its area.")
