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

# ThreadSanitizer: CI builds the tests of the threaded libraries this way (.ci/run).
if(QORVA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(QORVA_SANITIZED=1 QORVA_TSAN=1)
endif()

# A fuzz build instruments every library as well as the harnesses, so that libFuzzer sees the
# coverage of the readers under test and the sanitizers watch their memory; only the harnesses
# link the fuzzer's main().
if(QORVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QORVA_FUZZ needs clang (-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(QORVA_SANITIZED=1 QORVA_FUZZING=1)
endif()

function(_qorva_target_name out folder)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The link table: which of the project's libraries each library may link (cmake/LibraryLinks.txt).
# Sets QORVA_LIBRARIES (every folder of the table, in its order) and QORVA_LINKS_<folder name> (the
# folders that library may link: those its line names and, through them, those below).
function(_qorva_read_link_table)
  set(table ${CMAKE_SOURCE_DIR}/cmake/LibraryLinks.txt)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines)
  set(libraries "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z/]+):(.*)$")
      message(FATAL_ERROR "${table}: cannot read the line '${line}'")
    endif()
    set(folder ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_2}" links)
    separate_arguments(links UNIX_COMMAND "${links}")
    foreach(link IN LISTS links)
      if(NOT link IN_LIST libraries)
        message(FATAL_ERROR "${table}: ${folder} names ${link}, which is not on a line above it")
      endif()
    endforeach()
    list(APPEND libraries ${folder})
    _qorva_target_name(name ${folder})
    # What a library may link reaches on through the libraries it names (every one lies below it).
    set(reach ${links})
    foreach(link IN LISTS links)
      _qorva_target_name(link_name ${link})
      list(APPEND reach ${QORVA_LINKS_${link_name}})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set(QORVA_LINKS_${name} "${reach}")
    set(QORVA_LINKS_${name} "${reach}" PARENT_SCOPE)
  endforeach()
  set(QORVA_LIBRARIES "${libraries}" PARENT_SCOPE)
endfunction()
_qorva_read_link_table()

# _qorva_include_tree(<out> <folder>): a folder of the build that shows only <folder> and the folders
# it may link, as links to the sources (and to their build folders, for generated headers), so that
# "storage/core/Rect.h" resolves there and an include of a folder outside the table does not.
function(_qorva_include_tree out folder)
  _qorva_target_name(name ${folder})
  set(tree ${CMAKE_BINARY_DIR}/include-walls/${name})
  file(REMOVE_RECURSE ${tree})
  # A folder before the folders inside it (document before document/base).
  set(shown_folders ${folder} ${QORVA_LINKS_${name}})
  list(SORT shown_folders)
  foreach(shown IN LISTS shown_folders)
    foreach(side src bin)
      if(side STREQUAL "src")
        set(target ${CMAKE_SOURCE_DIR}/${shown})
      else()
        set(target ${CMAKE_BINARY_DIR}/${shown})
        file(MAKE_DIRECTORY ${target})
      endif()
      get_filename_component(parent ${tree}/${side}/${shown} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      if(NOT EXISTS ${tree}/${side}/${shown})
        file(CREATE_LINK ${target} ${tree}/${side}/${shown} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  set(${out} ${tree}/src ${tree}/bin PARENT_SCOPE)
endfunction()

# qorva_add_library(<folder> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# Creates the static library qorva_<folder> with the alias qorva::<folder>. Its include path holds its
# own folder and the folders the link table lets it link; LIBS and PRIVATE_LIBS may name only those of
# the project's libraries (qorva::<folder>).
function(qorva_add_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  _qorva_target_name(name ${folder})
  if(NOT folder IN_LIST QORVA_LIBRARIES)
    message(FATAL_ERROR "${folder} is not in cmake/LibraryLinks.txt: add its line to the link table")
  endif()
  foreach(lib IN LISTS ARG_LIBS ARG_PRIVATE_LIBS)
    if(lib MATCHES "^qorva::(.+)$")
      set(linked ${CMAKE_MATCH_1})
      set(allowed "")
      foreach(link IN LISTS QORVA_LINKS_${name})
        _qorva_target_name(link_name ${link})
        list(APPEND allowed ${link_name})
      endforeach()
      if(NOT linked IN_LIST allowed)
        message(FATAL_ERROR "${folder} may not link ${lib}: cmake/LibraryLinks.txt lets it link "
                            "'${QORVA_LINKS_${name}}'")
      endif()
    endif()
  endforeach()
  add_library(qorva_${name} STATIC ${ARG_SOURCES})
  add_library(qorva::${name} ALIAS qorva_${name})
  set_target_properties(qorva_${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
  _qorva_include_tree(tree ${folder})
  target_include_directories(qorva_${name} PUBLIC ${tree})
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
  # NO_PRETTY_VALUES: a value-parameterised case without a name of its own is named by its
  # index, never by the printed parameter (raw bytes and pointers that change between builds).
  gtest_discover_tests(tests_${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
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
# With QORVA_FUZZ (clang) a libFuzzer target over instrumented libraries; otherwise the target links
# a small replay main(). Either way ctest replays the target's reproducers (the kept files
# fuzz/repro/<name>-* and those fuzz/MakeReproducers.cpp writes, gathered in
# <build>/fuzz/repro/<name>/), and without QORVA_FUZZ its seeds fuzz/corpus/<name>/ too, each input
# under a time and a memory limit. A dictionary fuzz/<name>.dict, when present, is given to the fuzz
# smoke of .ci/run and to the long runs of fuzz/run-fuzzer.sh.
set(QORVA_FUZZ_TIME_LIMIT 1 CACHE STRING "Seconds one fuzz input may take when ctest replays it")
set(QORVA_FUZZ_MEMORY_LIMIT 64 CACHE STRING "Megabytes one fuzz input may take when ctest replays it")
function(qorva_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE ${QORVA_WARNINGS})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  if(TARGET fuzz_all)
    add_dependencies(fuzz_all fuzz_${name})
  endif()
  set(repro ${CMAKE_BINARY_DIR}/fuzz/repro)
  file(MAKE_DIRECTORY ${repro}/${name})
  if(QORVA_FUZZ)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    # Sanitizers and coverage slow a run about threefold and hold memory of their own (shadow,
    # quarantine), so the time limit grows and the memory limit bounds each allocation.
    math(EXPR seconds "${QORVA_FUZZ_TIME_LIMIT} * 3")
    add_test(NAME fuzz_replay_${name}
      COMMAND fuzz_${name} -runs=0 -timeout=${seconds} -malloc_limit_mb=${QORVA_FUZZ_MEMORY_LIMIT}
              -rss_limit_mb=2048 ${repro}/${name})
  else()
    target_link_libraries(fuzz_${name} PRIVATE qorva_fuzz_replay_main)
    set(limits --time-limit=${QORVA_FUZZ_TIME_LIMIT} --memory-limit=${QORVA_FUZZ_MEMORY_LIMIT})
    if(QORVA_SANITIZE)
      # The sanitizers' shadow memory and quarantine are no part of a reader's budget.
      set(limits --time-limit=10 --memory-limit=0)
    endif()
    add_test(NAME fuzz_replay_${name}
      COMMAND fuzz_${name} ${limits} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name} ${repro}/${name})
  endif()
  set_tests_properties(fuzz_replay_${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS fuzz FIXTURES_REQUIRED fuzz_reproducers)
endfunction()

# qorva_check_headers(<folder>)
# Every public header of the library (not the private *_p.h) compiles on its own: one generated
# translation unit per header, built with the library's own include path and warnings.
function(qorva_check_headers folder)
  _qorva_target_name(name ${folder})
  if(NOT TARGET qorva_${name})
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/${folder}
       ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(units "")
  foreach(header IN LISTS headers)
    if(header MATCHES "_p\\.h$")
      continue()
    endif()
    # Headers of a library inside this folder (document/base in document) are that library's.
    set(inner FALSE)
    foreach(other IN LISTS QORVA_LIBRARIES)
      if(other MATCHES "^${folder}/" AND "${folder}/${header}" MATCHES "^${other}/")
        set(inner TRUE)
      endif()
    endforeach()
    if(inner)
      continue()
    endif()
    string(REGEX REPLACE "[/.]" "_" unit "${header}")
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/header-check/${name}/${unit}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${folder}/${header}\"\n")
    list(APPEND units ${unit})
  endforeach()
  if(units)
    add_library(header_check_${name} OBJECT ${units})
    target_compile_options(header_check_${name} PRIVATE ${QORVA_WARNINGS})
    target_link_libraries(header_check_${name} PRIVATE qorva_${name})
  endif()
endfunction()
