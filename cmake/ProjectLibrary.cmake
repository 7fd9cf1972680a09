# Every folder's library is made of all the sources below it, so that a new file
# needs no edit of a build file. A folder without sources yet makes no library.
# Each is linked by its alias lib::<name>: a bare "debug" is a keyword of
# target_link_libraries.
set(PROJECT_LIBRARIES_PRESENT "" CACHE INTERNAL "")
set(PROJECT_LIBRARY_TARGETS "" CACHE INTERNAL "")

function(project_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  add_library(lib::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY ${name}_DEPENDS ${ARG_DEPENDS})
  if(CABINET)
    target_compile_definitions(${name} PUBLIC CABINET_BUILD=1)
  endif()
  set(PROJECT_LIBRARIES_PRESENT ${PROJECT_LIBRARIES_PRESENT} ${name} CACHE INTERNAL "")
  set(PROJECT_LIBRARY_TARGETS ${PROJECT_LIBRARY_TARGETS} lib::${name} CACHE INTERNAL "")
endfunction()

# Links each library to those of its dependencies that exist; called once every
# folder has been added, since a library may name one that comes later.
function(project_link_libraries)
  foreach(lib IN LISTS PROJECT_LIBRARIES_PRESENT)
    get_property(deps GLOBAL PROPERTY ${lib}_DEPENDS)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep})
        target_link_libraries(${lib} PUBLIC lib::${dep})
      endif()
    endforeach()
  endforeach()
endfunction()

# Tests: every tests/<folder>/**/*_test.cpp joins one executable per folder and label.
# The label comes from the file name: foo_gl_test.cpp needs a GL context (Xvfb),
# _al_ OpenAL, _pty_ a pseudo-terminal, _net_ network namespaces; plain ones nothing.
# An executable links the folder's library (and through it what that library declares
# it depends on) and the test support libraries of the same layers.
function(project_tests folder)
  get_property(deps GLOBAL PROPERTY ${folder}_DEPENDS)
  set(libs lib::${folder})
  foreach(lib IN ITEMS ${folder} ${deps})
    if(TARGET test_support_${lib})
      list(APPEND libs test_support_${lib})
    endif()
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  foreach(label none gl al pty net)
    set(group "")
    foreach(f IN LISTS files)
      get_filename_component(base ${f} NAME)
      if(label STREQUAL "none")
        if(NOT base MATCHES "_(gl|al|pty|net)_test\\.cpp$")
          list(APPEND group ${f})
        endif()
      elseif(base MATCHES "_${label}_test\\.cpp$")
        list(APPEND group ${f})
      endif()
    endforeach()
    if(NOT group)
      continue()
    endif()
    if(label STREQUAL "none")
      set(exe ${folder}_tests)
    else()
      set(exe ${folder}_${label}_tests)
    endif()
    add_executable(${exe} ${group})
    target_link_libraries(${exe} PRIVATE ${libs} test_main GTest::gmock)
    set(props "")
    if(NOT label STREQUAL "none")
      set(props LABELS ${label})
    endif()
    # The board's tests tick the signal thread, which the thread table binds to the same
    # one of the suite's CPUs in every process: run side by side, they would share that
    # CPU and miss the simulated board's answers. They take turns instead.
    if(label STREQUAL "pty")
      list(APPEND props RESOURCE_LOCK signal_thread_cpu)
    endif()
    project_register_tests(${exe} 300 ${props})
  endforeach()
endfunction()

# Registers a test executable with ctest, by default as shards: each entry runs a share of
# the executable's tests in one process (GoogleTest's own sharding), so a process, its X
# connection, GL context and shader programs are paid once a shard rather than once a
# test. A failure still names its test in the shard's output ("[  FAILED  ] Suite.Test").
# How many shards an executable gets follows from its cost (`test_executable_cost` in
# tests/CMakeLists.txt); each shard writes its tests' times to test-times/ in the build
# folder, and the names of those that started a thread to thread-tests/ (tests/support/main).
# With -DTEST_ENTRIES=each every test is an entry of its own (`ctest -R` then
# picks one test; the executables' tests are listed at build time).
set(TEST_ENTRIES shards CACHE STRING "ctest entries: shards (many tests a process) or each (one a test)")
set_property(CACHE TEST_ENTRIES PROPERTY STRINGS shards each)
# A shard of this many CPU seconds (plain build) or less: enough to spread an executable
# over the cores, few enough that each process start is paid for many tests.
set(TEST_SHARD_SECONDS 30)

function(project_register_tests exe timeout)
  if(TEST_ENTRIES STREQUAL "each")
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
                         PROPERTIES ${ARGN} TIMEOUT ${timeout}
                         ENVIRONMENT "ALSOFT_DRIVERS=null")
    return()
  endif()
  get_property(cost GLOBAL PROPERTY ${exe}_COST)
  if(NOT cost)
    set(cost ${TEST_SHARD_SECONDS})
  endif()
  math(EXPR shards "(${cost} + ${TEST_SHARD_SECONDS} - 1) / ${TEST_SHARD_SECONDS}")
  math(EXPR shard_cost "${cost} / ${shards}")
  # A shard costs at least its executable's longest test: the shards holding a long
  # whole-program run start first instead of being left to run alone at the end.
  get_property(longest GLOBAL PROPERTY ${exe}_LONGEST)
  if(longest AND longest GREATER shard_cost)
    set(shard_cost ${longest})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name ${exe}/${index})
    add_test(NAME ${name} COMMAND ${exe})
    # A shard holds the tests of many entries: it gets their time together. The costliest
    # start first, so that none is left running alone at the end.
    set_tests_properties(${name} PROPERTIES ${ARGN} TIMEOUT 3600 COST ${shard_cost}
      ENVIRONMENT "ALSOFT_DRIVERS=null;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test-times/${exe}.${index}.xml;THREAD_TESTS_FILE=${CMAKE_BINARY_DIR}/thread-tests/${exe}.${index}.txt")
  endforeach()
endfunction()

# Notes what the executable costs run whole in the plain build, in CPU seconds (measured
# with `/usr/bin/time`): it sets the number of its shards. A third figure, its longest
# test's CPU seconds, starts its shards before the others.
function(test_executable_cost exe seconds)
  set_property(GLOBAL PROPERTY ${exe}_COST ${seconds})
  if(ARGC GREATER 2)
    set_property(GLOBAL PROPERTY ${exe}_LONGEST ${ARGV2})
  endif()
endfunction()

