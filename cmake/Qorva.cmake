# Helpers that hold warnings, include paths and test registration, so that each folder's
# CMakeLists.txt is a list of files.

set(QORVA_WARNINGS -Wall -Wextra)
if(QORVA_WERROR)
  list(APPEND QORVA_WARNINGS -Werror)
endif()

if(QORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(QORVA_SANITIZED=1)
endif()

function(_qorva_target_name out folder)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# qorva_add_library(<folder> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# Creates the static library qorva_<folder> with the alias qorva::<folder>.
function(qorva_add_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  _qorva_target_name(name ${folder})
  add_library(qorva_${name} STATIC ${ARG_SOURCES})
  add_library(qorva::${name} ALIAS qorva_${name})
  set_target_properties(qorva_${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
  target_include_directories(qorva_${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_compile_options(qorva_${name} PRIVATE ${QORVA_WARNINGS})
  target_link_libraries(qorva_${name} PUBLIC ${ARG_LIBS} Threads::Threads PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# qorva_add_tests(<folder> SOURCES ... [LIBS ...])
# One GoogleTest executable per library (tests_<folder>), every case listed by ctest.
function(qorva_add_tests folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  _qorva_target_name(name ${folder})
  add_executable(tests_${name} ${ARG_SOURCES})
  set_target_properties(tests_${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
  target_include_directories(tests_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR})
  target_compile_options(tests_${name} PRIVATE ${QORVA_WARNINGS})
  target_compile_definitions(tests_${name} PRIVATE
    QORVA_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QORVA_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}/output")
  target_link_libraries(tests_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock qorva_test_main)
  gtest_discover_tests(tests_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QORVA_TEST=1"
               LABELS ${name})
endfunction()

# qorva_add_bench(<name> SOURCES ... [LIBS ...])
# Benchmarks are built with the project but never run as tests.
function(qorva_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/bench)
  target_compile_options(bench_${name} PRIVATE ${QORVA_WARNINGS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS})
endfunction()

# qorva_add_fuzzer(<name> SOURCES ... [LIBS ...])
# With QORVA_FUZZ (clang) a libFuzzer target; otherwise the target links a small replay main()
# and ctest replays fuzz/corpus/<name>/ and every fuzz/repro/<name>-* file on each build.
function(qorva_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE ${QORVA_WARNINGS})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  if(QORVA_FUZZ)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address)
  else()
    target_link_libraries(fuzz_${name} PRIVATE qorva_fuzz_replay_main)
    add_test(NAME fuzz_replay_${name}
      COMMAND fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name} ${CMAKE_SOURCE_DIR}/fuzz/repro)
    set_tests_properties(fuzz_replay_${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QORVA_FUZZ_PREFIX=${name}-" LABELS fuzz)
  endif()
endfunction()
