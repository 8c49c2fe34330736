# Run as a test: cmake -DSOURCE_DIR=<repository> -P CheckTestNamespaces.cmake
# The test programs compile several test files as one unit, so two files that
# define the same file-local name would clash only when they happen to share a
# unit. Each test file therefore keeps everything after its includes in a
# namespace of its own, named after the file ("MeshWrite_test.cpp" opens
# "namespace mesh_write_test {" and closes it on its last line): the file's
# name without ".cpp", with "_" before each capital letter that follows a
# small letter or a digit, in small letters ("GCodeEncoder_test.cpp":
# "gcode_encoder_test"). This fails, naming the file, when a test file does
# not, or two files use one name.
cmake_policy(SET CMP0057 NEW)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tests/*/*_test.cpp)
list(FILTER files EXCLUDE REGEX "^tests/fuzz/")
list(SORT files)
set(faults 0)
set(names)
foreach(file ${files})
  get_filename_component(expected ${file} NAME_WE)
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" expected "${expected}")
  string(TOLOWER "${expected}" expected)
  file(STRINGS ${SOURCE_DIR}/${file} lines)
  set(name "")
  set(opened 0)
  set(last "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^namespace ([a-z0-9_]+_test) {$")
      set(name ${CMAKE_MATCH_1})
      math(EXPR opened "${opened} + 1")
    elseif(opened AND line MATCHES "^[ \t]*#[ \t]*include")
      message("${file}: an #include inside the file's namespace (${line})")
      math(EXPR faults "${faults} + 1")
    endif()
    if(NOT line STREQUAL "")
      set(last "${line}")
    endif()
  endforeach()
  if(NOT opened EQUAL 1)
    message("${file}: opens ${opened} namespaces named like a test file, not one")
    math(EXPR faults "${faults} + 1")
  elseif(NOT name STREQUAL expected)
    message("${file}: its namespace is ${name}, not ${expected}")
    math(EXPR faults "${faults} + 1")
  elseif(NOT last STREQUAL "} // namespace ${name}")
    message("${file}: the namespace ${name} does not close on the last line")
    math(EXPR faults "${faults} + 1")
  elseif(name IN_LIST names)
    message("${file}: namespace ${name} is used by another test file")
    math(EXPR faults "${faults} + 1")
  endif()
  list(APPEND names ${name})
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} test file(s) without a namespace named after them")
endif()
list(LENGTH files count)
message("${count} test files, each in a namespace named after it")
