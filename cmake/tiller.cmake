# One static library per folder: every .cpp of the folder and its subfolders
# (a library split by concern, or one folder per page). A folder without
# sources yet gives an interface library, so dependents link.
# EXCLUDE leaves out subfolders that make a library of their own.
function(tiller_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDE;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(_ex ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "^${_ex}/")
    list(FILTER _hdr EXCLUDE REGEX "^${_ex}/")
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${ARG_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per folder of tests/ (with its subfolders), every *_test.cpp
# in it, sharing the Qt-aware main.
function(tiller_tests name dir)
  cmake_parse_arguments(ARG "GUI" "" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*.h ${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${name} PRIVATE tiller_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(ARG_GUI)
    target_compile_definitions(${name} PRIVATE TILLER_TEST_GUI=1)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  endif()
  target_compile_definitions(${name} PRIVATE TILLER_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Listing a test program can take seconds under the sanitizers on a busy machine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  # The environment goes on once the tests are listed: handed through the
  # discovery, a list would lose all but its first entry.
  set(_env "QT_QPA_PLATFORM=offscreen;TILLER_CONFIG=${CMAKE_BINARY_DIR}/bin/assets/config;${ARG_ENV}")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake @ONLY CONTENT [[
if(@name@_TESTS)
  set_tests_properties(${@name@_TESTS} PROPERTIES ENVIRONMENT "@_env@")
endif()
]])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
endfunction()
