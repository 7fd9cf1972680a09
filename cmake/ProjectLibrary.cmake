# Every folder's library is made of all the sources below it, so that a new file
# needs no edit of a build file. A folder without sources yet makes no library.
set(PROJECT_LIBRARIES_PRESENT "" CACHE INTERNAL "")

function(project_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY ${name}_DEPENDS ${ARG_DEPENDS})
  if(CABINET)
    target_compile_definitions(${name} PUBLIC CABINET_BUILD=1)
  endif()
  set(PROJECT_LIBRARIES_PRESENT ${PROJECT_LIBRARIES_PRESENT} ${name} CACHE INTERNAL "")
endfunction()

# Links each library to those of its dependencies that exist; called once every
# folder has been added, since a library may name one that comes later.
function(project_link_libraries)
  foreach(lib IN LISTS PROJECT_LIBRARIES_PRESENT)
    get_property(deps GLOBAL PROPERTY ${lib}_DEPENDS)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep})
        target_link_libraries(${lib} PUBLIC ${dep})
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
  set(libs ${folder})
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
    target_link_libraries(${exe} PRIVATE ${libs} GTest::gtest_main GTest::gmock)
    set(props "")
    if(NOT label STREQUAL "none")
      set(props LABELS ${label})
    endif()
    # The board's tests tick the signal thread, which the thread table binds to one fixed
    # CPU in every process: run side by side, they would share that CPU and miss the
    # simulated board's answers. They take turns instead.
    if(label STREQUAL "pty")
      list(APPEND props RESOURCE_LOCK signal_thread_cpu)
    endif()
    project_register_tests(${exe} 300 ${props})
  endforeach()
endfunction()

# Registers a test executable with ctest: one entry per test, for a failure report that
# names the test, or with TEST_SHARDS set, that many entries each running a share of its
# tests in one process (GoogleTest's own sharding), for the sanitizer builds, where a
# process costs a good part of a second to start. The executables that draw or play keep
# an entry per test there too until each passes run whole under both sanitizers: in one
# process today, a GL error a test leaves pending fails the next suite's window check.
set(TEST_SHARDS 0 CACHE STRING "ctest entries per test executable (0: one entry per test)")

function(project_register_tests exe timeout)
  if(NOT TEST_SHARDS OR "gl" IN_LIST ARGN OR "al" IN_LIST ARGN)
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
                         PROPERTIES ${ARGN} TIMEOUT ${timeout}
                         ENVIRONMENT "ALSOFT_DRIVERS=null")
    return()
  endif()
  math(EXPR last "${TEST_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(name ${exe}/${index})
    add_test(NAME ${name} COMMAND ${exe})
    # A shard holds the tests of many entries: it gets their time together.
    set_tests_properties(${name} PROPERTIES ${ARGN} TIMEOUT 3600
      ENVIRONMENT "ALSOFT_DRIVERS=null;GTEST_TOTAL_SHARDS=${TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()
