# ov_add_server(<name> SOURCES ...): an in-process server module named <name>.so
# that hides every symbol except its exports, as a DLL does.
function(ov_add_server name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ovplatform ${ARG_LIBS})
  # clang links its sanitizer runtime into programs only, so a sanitized
  # server built by clang leaves those symbols for the program to provide.
  if(NOT (OV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# ov_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...]): a GoogleTest program
# run by CTest; LABELS marks its tests (interop: they run outside programs).
function(ov_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ovplatform ovtesting GTest::gtest_main GTest::gmock ${ARG_LIBS})
  set(properties ENVIRONMENT "OV_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# ov_add_math_test(<name> SOURCES ... LIBS ...): a GoogleTest program over the
# COM-free math alone; it links neither the platform nor the test support.
function(ov_add_math_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
