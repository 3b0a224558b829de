# SPDX-License-Identifier: MIT
# Shared helpers for the suite's CMake files.

# wm_library(name [GUI] SOURCES ... LIBS ...): a static library of one src/ folder.
function(wm_library name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core ${A_LIBS})
  if(A_GUI)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
  endif()
endfunction()

# wm_test(name [GUI] [RESOURCE_LOCK lock] SOURCES ... LIBS ...): a GoogleTest executable registered
# with ctest; RESOURCE_LOCK keeps its tests from running beside others holding the same lock.
# Every test runs headless with its own settings, data and runtime folders, so a bare
# `ctest` never touches the user's files and never needs a display.
function(wm_test name)
  cmake_parse_arguments(A "GUI" "RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  if(A_GUI AND NOT WM_BUILD_GUI)
    return()
  endif()
  if(A_GUI)
    set(main ${PROJECT_SOURCE_DIR}/tests/support/test_main_gui.cpp)
  else()
    set(main ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  endif()
  add_executable(${name} ${A_SOURCES} ${main} ${PROJECT_SOURCE_DIR}/tests/support/TestSupport.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE
    WM_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    WM_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    WM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE GTest::gtest Qt6::Core ${A_LIBS})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  # The test's main() points HOME, the XDG folders and the locale at these folders before anything runs.
  target_compile_definitions(${name} PRIVATE WM_TEST_HOME="${home}")
  set(lock)
  if(A_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${A_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock})
endfunction()

# wm_data_folder(target folder): the files of Folder (below the current source folder) travel with
# the programs: copied beside them in the build, installed into the data folder share/wordmill/.
function(wm_data_folder target folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*)
  set(copied)
  foreach(f ${files})
    set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${f})
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/${f} ${out}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${f}
      VERBATIM)
    list(APPEND copied ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${copied})
  install(DIRECTORY ${folder} DESTINATION share/wordmill)
endfunction()
