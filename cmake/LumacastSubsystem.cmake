include(${CMAKE_CURRENT_LIST_DIR}/LumacastLayers.cmake)

# Stops the configuration when library name (lumacast_<folder>) names a
# library of the layer table at or above its own layer.
function(lumacast_check_layer_order name)
  string(REGEX REPLACE "^lumacast_" "" own ${name})
  list(FIND LUMACAST_LAYERS ${own} own_index)
  if(own_index LESS 0)
    return()
  endif()
  foreach(dep ${ARGN})
    if(NOT dep MATCHES "^lumacast_")
      continue()
    endif()
    string(REGEX REPLACE "^lumacast_" "" dep_folder ${dep})
    list(FIND LUMACAST_LAYERS ${dep_folder} dep_index)
    if(dep_index GREATER_EQUAL own_index)
      message(FATAL_ERROR "${name} may not depend on ${dep}: the layer order is ${LUMACAST_LAYERS}")
    endif()
  endforeach()
endfunction()

# One static library per subsystem, made from every source file in its folder.
# A subsystem that has no sources yet is an interface library, so that targets
# above it can already name it. DEPENDS names only libraries below it in the
# layer order.
function(lumacast_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  lumacast_check_layer_order(${name} ${ARG_DEPENDS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# Gives the tests gtest_discover_tests finds for target the environment of
# LUMACAST_TEST_ENVIRONMENT. They are added only when ctest runs, so a file
# that ctest includes after the discovery's sets it on the list of names the
# discovery leaves (<target>_TESTS); a list value cannot pass through the
# discovery's own PROPERTIES.
function(lumacast_test_environment target)
  if(NOT LUMACAST_TEST_ENVIRONMENT)
    return()
  endif()
  set(hook ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${hook}
    "if(DEFINED ${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${LUMACAST_TEST_ENVIRONMENT}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${hook})
endfunction()

# One test program per folder of tests/, labelled with the folder's name.
# Files ending in _gl_test.cpp need an OpenGL context or real windows: they go
# into a second program labelled "gl", run under a virtual X server.
function(lumacast_tests label)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Every test of this folder carries the folder's label.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${label})
  set(headless ${all})
  list(FILTER headless EXCLUDE REGEX "_gl_test\\.cpp$")
  set(gl ${all})
  list(FILTER gl INCLUDE REGEX "_gl_test\\.cpp$")
  foreach(kind headless gl)
    if(NOT ${kind})
      continue()
    endif()
    if(kind STREQUAL "gl")
      set(target test_${label}_gl)
      set(labels gl)
    else()
      set(target test_${label})
      set(labels ${label})
    endif()
    add_executable(${target} ${${kind}})
    target_link_libraries(${target} PRIVATE lumacast_test_support ${ARG_DEPENDS})
    # Eight test files to one compile: they share their heavy headers (GoogleTest,
    # Qt, the scene), which took about half of each file's compile alone. So
    # that one file's local helpers and "using" lines never meet another's,
    # each test file keeps its code in a namespace of its own
    # (CheckTestNamespaces.cmake checks it); shared helpers live in the
    # fixture headers.
    # -Wno-subobject-linkage: a combined unit includes its test files, so GCC
    # takes each for a header and would warn on every fixture that lives in an
    # anonymous namespace.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-subobject-linkage)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_definitions(${target} PRIVATE
      LUMACAST_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      LUMACAST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # NO_PRETTY_VALUES: a parameterised case is named by its instantiation's
    # name generator ("Shapes/PlaneCut.Cuts/CubeTilted"), never by the bytes
    # of its parameter.
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES
      PROPERTIES LABELS "${labels}" TIMEOUT 600)
    lumacast_test_environment(${target})
  endforeach()
endfunction()

# Each folder of tests/ that holds tests gets its test programs (each folder's
# CMakeLists.txt names the libraries it links).
macro(lumacast_add_test_folders)
  foreach(_folder ${LUMACAST_LAYERS})
    file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.cpp)
    if(_tests)
      add_subdirectory(${_folder})
    endif()
  endforeach()
endmacro()

# The tests gtest_discover_tests finds for target whose names match `pattern`
# take the resource `lock`: ctest runs none of them beside another that takes
# it. The window tests share one virtual X server, where a test that makes
# its window the active one takes that from another test's window.
function(lumacast_tests_lock target lock pattern)
  set(hook ${CMAKE_CURRENT_BINARY_DIR}/${target}_${lock}.cmake)
  file(WRITE ${hook}
    "if(DEFINED ${target}_TESTS)\n"
    "  foreach(test IN LISTS ${target}_TESTS)\n"
    "    if(test MATCHES \"${pattern}\")\n"
    "      set_tests_properties(\${test} PROPERTIES RESOURCE_LOCK ${lock})\n"
    "    endif()\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${hook})
endfunction()
