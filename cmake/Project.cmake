# Helpers shared by every folder's CMakeLists.
include(${CMAKE_CURRENT_LIST_DIR}/FileScopeNames.cmake)

# project_library(<name> <dir> DEPS <targets...> [QT] [AREAS <subfolders...>] [SEPARATE <files...>]
#                 [READERS_LAST <header>] [APART <header>])
# A static library of every .cpp in <dir> and in its area subfolders; an interface target while
# the folder has no code.
# QT: a platform layer built on Qt (and libjpeg, libutil), which stay private, so that the
# libraries above see only platform headers.
# The sources are compiled a few to a unit (see project_library_units); SEPARATE names those
# (relative to <dir>) that must be compiled on their own, each with the file-scope names that
# keep it apart ("<file>:<name>,...", project_separate_sources in cmake/FileScopeNames.cmake).
# READERS_LAST: the sources that read <header> go after the others (project_readers_last).
# APART <header>: the sources that read <header> are compiled in units of their own, as the
# object library <name>_apart whose objects the library holds (project_apart_sources), so that
# a build of them with other flags can stand in for them at a link (the checked builds, see
# project_checked_library).
function(project_library name dir)
  cmake_parse_arguments(ARG "QT" "READERS_LAST;APART" "DEPS;AREAS;SEPARATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(area ${ARG_AREAS})
    file(GLOB area_srcs CONFIGURE_DEPENDS "${dir}/${area}/*.cpp")
    list(APPEND srcs ${area_srcs})
  endforeach()
  if(ARG_READERS_LAST)
    project_readers_last(srcs "${ARG_READERS_LAST}" "${dir}")
  endif()
  set(apart "")
  if(ARG_APART)
    project_apart_sources(srcs apart "${ARG_APART}" "${dir}")
  endif()
  set(private "")
  if(ARG_QT)
    set(private Qt6::Widgets Qt6::PrintSupport JPEG::JPEG util)
  endif()
  if(apart)
    add_library(${name}_apart OBJECT ${apart})
    project_library_units(${name}_apart)
    target_include_directories(${name}_apart PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name}_apart PUBLIC ${ARG_DEPS} PRIVATE ${private})
    list(APPEND srcs $<TARGET_OBJECTS:${name}_apart>)
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    project_library_units(${name})
    project_separate_sources("${dir}" ${ARG_SEPARATE})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${private})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# project_readers_last(<list var> <header> <root> [<include dirs>...])
# Puts the sources of <list var> that read <header> (a path from the top folder) after those
# that do not, each side in its own order. A source reads it when it includes it, or a header
# under <root> that reads it; an include without a folder is looked for beside the file, then
# in <include dirs>. The unity build fills its units in this order, so the sources that do not
# read the header share units of their own, which a change to the header leaves alone. The
# order is taken when CMake runs (a source that comes to read the header later only costs a
# unit until then).
function(project_readers_last var header root)
  _project_split_readers(first last "${${var}}" "${header}" "${root}" ${ARGN})
  set(${var} ${first} ${last} PARENT_SCOPE)
endfunction()

# project_apart_sources(<list var> <apart var> <header> <root> [<include dirs>...])
# Moves the sources of <list var> that read <header> (as project_readers_last finds them) to
# <apart var>, each side in its own order.
function(project_apart_sources var apart_var header root)
  _project_split_readers(others readers "${${var}}" "${header}" "${root}" ${ARGN})
  set(${var} ${others} PARENT_SCOPE)
  set(${apart_var} ${readers} PARENT_SCOPE)
endfunction()

# _project_split_readers(<others var> <readers var> <sources> <header> <root> [<include dirs>...])
function(_project_split_readers others_var readers_var sources header root)
  file(GLOB_RECURSE headers "${root}/*.h" "${root}/*.inc")
  set(readers "${PROJECT_SOURCE_DIR}/${header}")
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(h ${headers})
      if(NOT h IN_LIST readers)
        _project_reads(reads "${h}" "${readers}" ${ARGN})
        if(reads)
          list(APPEND readers "${h}")
          set(changed TRUE)
        endif()
      endif()
    endforeach()
  endwhile()
  set(first "")
  set(last "")
  foreach(src ${sources})
    _project_reads(reads "${src}" "${readers}" ${ARGN})
    if(reads)
      list(APPEND last "${src}")
    else()
      list(APPEND first "${src}")
    endif()
  endforeach()
  set(${others_var} ${first} PARENT_SCOPE)
  set(${readers_var} ${last} PARENT_SCOPE)
endfunction()

# _project_reads(<out> <file> <headers> [<include dirs>...]): whether <file> includes one of
# <headers> (absolute paths).
function(_project_reads out file headers)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(here "${file}" DIRECTORY)
  foreach(line ${lines})
    if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    foreach(base "${here}" "${PROJECT_SOURCE_DIR}" ${ARGN})
      cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE path)
      if(path IN_LIST headers)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# project_library_units(<targets...>)
# A library's sources are compiled a few to a unit (CMake's unity build), in the order of their
# folders, so that the headers the sources of an area share are read once a unit. As for the
# tests' units, two sources of one unit share a file scope: a name of one at file scope (in an
# anonymous namespace, static, a constant) must not meet the same name of another: write it
# once, rename one, or name the source SEPARATE with that name. The CTest entry
# Layers.FileScopeNamesAreDefinedOnce holds every unity target to it.
option(RCV_UNITY_LIBRARIES "Compile the libraries' sources a few to a unit" ON)
set(RCV_UNITY_LIBRARIES_BATCH 8 CACHE STRING "Library sources in one unit")
function(project_library_units)
  if(RCV_UNITY_LIBRARIES)
    project_units(${RCV_UNITY_LIBRARIES_BATCH} ${ARGN})
  endif()
endfunction()

# project_units(<batch> <targets...>): the unity build of project_library_units and
# project_test_units, <batch> sources to a unit.
function(project_units batch)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endforeach()
endfunction()

# project_tests(<name> <dir> DEPS <targets...> [GUI] [AREAS <subfolders...>] [SEPARATE <files...>]
#               [READERS_LAST <header>])
# One GoogleTest executable of every .cpp in <dir> and in the tests/ folder of each area
# subfolder beside <dir> (a library's tests sit next to the code they test), registered in CTest.
# GUI tests get a main that starts the application on the offscreen platform.
# The sources are compiled a few to a unit (see project_test_code); SEPARATE names those
# (relative to <dir>'s parent) that must be compiled on their own, because a name of theirs at
# file scope (in an anonymous namespace, static, a constant) meets the same name of another:
# "<file>:<name>,...". READERS_LAST as in project_library.
# SHARED <header>: the sources that do not read <header> are compiled once, into the object
# library <name>_code, which a second executable of the same tests links too (the checked
# builds, see project_checked_tests); those that read it (often none) are compiled into the
# executable and listed in its property RCV_OWN_SOURCES.
function(project_tests name dir)
  cmake_parse_arguments(ARG "GUI" "READERS_LAST;SHARED" "DEPS;AREAS;SEPARATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  get_filename_component(parent "${dir}" DIRECTORY)
  foreach(area ${ARG_AREAS})
    file(GLOB area_srcs CONFIGURE_DEPENDS "${parent}/${area}/tests/*.cpp")
    list(APPEND srcs ${area_srcs})
  endforeach()
  if(ARG_READERS_LAST)
    project_readers_last(srcs "${ARG_READERS_LAST}" "${parent}" "${dir}")
  endif()
  if(NOT srcs)
    return()
  endif()
  set(targets ${name})
  if(ARG_SHARED)
    project_apart_sources(srcs own "${ARG_SHARED}" "${parent}" "${dir}")
    add_library(${name}_code OBJECT ${srcs})
    add_executable(${name} ${own})
    target_link_libraries(${name} PRIVATE ${name}_code)
    set_property(TARGET ${name} PROPERTY RCV_OWN_SOURCES ${own})
    list(APPEND targets ${name}_code)
  else()
    add_executable(${name} ${srcs})
  endif()
  project_test_code(${targets})
  project_test_units(${targets})
  project_separate_sources("${parent}" ${ARG_SEPARATE})
  foreach(target ${targets})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${dir}")
    if(ARG_GUI)
      target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_main test_support GTest::gtest GTest::gmock)
    else()
      # Tests without windows may use the header-only support (temporary folders).
      target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    endif()
  endforeach()
  project_test_suites(${name})
endfunction()

# The checked builds: a library's invariant checks (platform/rtl/Invariant.h, compiled out of
# the release build) run in the tests once more, over a build of the library with the checks
# on. Only a source that reads the checks compiles differently with them on, so only those are
# built twice: the library's readers (project_library's APART, <lib>_apart, built once more as
# <lib>_checked) and the tests' (project_tests' SHARED, the executable's own sources); the
# other tests are compiled once (<test>_code) and linked into both executables.
# RCV_CHECKED_BUILDS=OFF makes none of them, for a build that has the checks on everywhere
# already (make sanitize): there they would build and run the very same code a second time.
option(RCV_CHECKED_BUILDS "Build the tests once more over builds with the invariant checks on" ON)
#
# project_checked_library(<lib>)
# The object library <lib>_checked: <lib>_apart's sources compiled as there, with the checks on
# (RCV_CHECK_INVARIANTS, which reaches the sources of an executable that links it too).
function(project_checked_library lib)
  if(NOT RCV_CHECKED_BUILDS)
    return()
  endif()
  get_target_property(srcs ${lib}_apart SOURCES)
  get_target_property(libs ${lib}_apart LINK_LIBRARIES)
  add_library(${lib}_checked OBJECT ${srcs})
  project_library_units(${lib}_checked)
  target_compile_definitions(${lib}_checked PUBLIC RCV_CHECK_INVARIANTS)
  target_include_directories(${lib}_checked PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${lib}_checked PRIVATE ${libs})
endfunction()

# project_checked_tests(<test> [LIBRARIES <libs...>])
# The executable <test>_checked, its CTest entries named checked.<Suite>: <test>'s own sources
# (RCV_OWN_SOURCES) compiled with the checks on, linked with the objects of each <lib>_checked
# and with <test>_code, then with all that <test> links. Objects are always linked whole, and
# a library's members only for what is still missing, so each <lib>_checked, which defines all
# that <lib>_apart's objects do, stands in for them, and <lib> gives the rest. Without
# LIBRARIES the executable holds only the tests that read the checks (the others would run
# just as they do in <test>). Call it once <test>'s links and definitions are all made.
function(project_checked_tests test)
  if(NOT RCV_CHECKED_BUILDS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  get_target_property(own ${test} RCV_OWN_SOURCES)
  if(NOT own)
    set(own "")
  endif()
  set(checked ${test}_checked)
  add_executable(${checked} ${own})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS UNITY_BUILD UNITY_BUILD_BATCH_SIZE)
    get_target_property(value ${test} ${property})
    if(value)
      set_property(TARGET ${checked} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  target_compile_definitions(${checked} PRIVATE RCV_CHECK_INVARIANTS)
  set(objects "")
  foreach(lib ${ARG_LIBRARIES})
    list(APPEND objects ${lib}_checked)
  endforeach()
  get_target_property(libs ${test} LINK_LIBRARIES)
  if(NOT objects)
    list(REMOVE_ITEM libs ${test}_code)
  endif()
  target_link_libraries(${checked} PRIVATE ${objects} ${libs})
  project_test_suites(${checked} TEST_PREFIX "checked.")
endfunction()

# project_test_suites(<target> [TEST_PREFIX <prefix>])
# Registers a GoogleTest executable in CTest with one entry a test suite: the suite's tests run
# in one process (--gtest_filter=<suite>.*), on the offscreen platform, so a run starts Qt once a
# suite rather than once a test, and CTest still runs the suites side by side. A failing test is
# named in the entry's output ("[  FAILED  ] Suite.Test"). The list of suites is read from the
# executable when CTest starts, after each build of it. An entry's time limit grows with its
# number of tests: RCV_TEST_TIMEOUT seconds a test, and no less than RCV_TEST_SUITE_TIMEOUT.
# RCV_TEST_EACH_ALONE registers one entry a test instead (each in a process of its own).
option(RCV_TEST_EACH_ALONE "Register each test in CTest on its own, in a process of its own" OFF)
set(RCV_TEST_TIMEOUT 90 CACHE STRING "Seconds a test of a suite may take, on average")
set(RCV_TEST_SUITE_TIMEOUT 900 CACHE STRING "Seconds any suite may take")
function(project_test_suites target)
  cmake_parse_arguments(ARG "" "TEST_PREFIX" "" ${ARGN})
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(RCV_TEST_EACH_ALONE)
    gtest_discover_tests(${target} TEST_PREFIX "${ARG_TEST_PREFIX}"
      PROPERTIES ENVIRONMENT "${environment}"
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE PRE_TEST)
    return()
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
    "  if(NOT EXISTS [==[${suites_file}]==] OR\n"
    "     NOT [==[${suites_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR\n"
    "     NOT [==[${suites_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    set(EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "    set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "    set(SUITES_FILE [==[${suites_file}]==])\n"
    "    set(PREFIX [==[${ARG_TEST_PREFIX}]==])\n"
    "    set(ENVIRONMENT [==[${environment}]==])\n"
    "    set(TIMEOUT_PER_TEST ${RCV_TEST_TIMEOUT})\n"
    "    set(TIMEOUT_MIN ${RCV_TEST_SUITE_TIMEOUT})\n"
    "    include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])\n"
    "  endif()\n"
    "  include([==[${suites_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# project_test_code(<targets...>)
# Test code (test executables and the test support) keeps line tables but not the variables'
# locations: -g1 is enough for the backtraces of failures and sanitizer reports, and makes a
# test source about a third cheaper to compile and link. Libraries and programs keep -g.
function(project_test_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -g1)
  endforeach()
endfunction()

# project_test_units(<targets...>)
# A test executable's sources are compiled a few to a unit (CMake's unity build), so that the
# headers they share (the grid's, the platform's, GoogleTest) are read once a unit rather than
# once a source. A source whose file-scope names meet another's in its unit is named SEPARATE in
# project_tests. GCC's -Wsubobject-linkage is meant for headers: it flags every fixture of an
# anonymous namespace once its source is included into a unit, so it is off there.
option(RCV_UNITY_TESTS "Compile the test executables' sources a few to a unit" ON)
set(RCV_UNITY_TESTS_BATCH 4 CACHE STRING "Test sources in one unit")
function(project_test_units)
  if(RCV_UNITY_TESTS)
    project_units(${RCV_UNITY_TESTS_BATCH} ${ARGN})
  endif()
endfunction()

include(GoogleTest)
