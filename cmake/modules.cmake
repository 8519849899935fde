# Common compile settings of every target of the project.
add_library(th_options INTERFACE)
target_compile_options(th_options INTERFACE -Wall -Wextra)
# GCC 12 reports -Wrestrict on std::string concatenation in optimised builds, a known false
# positive of that compiler (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(th_options INTERFACE -Wno-restrict)
endif()
target_include_directories(th_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)

# Adds every direct subfolder of `root` that holds a CMakeLists.txt, in name order.
function(th_add_subdirectories root)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${root}
       ${PROJECT_SOURCE_DIR}/${root}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${root}/${child}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${root}/${child} ${PROJECT_BINARY_DIR}/${root}/${child})
    endif()
  endforeach()
endfunction()

# th_module(<name> [DEPS targets...]): a static library th_<name> from the .cpp files of the
# current folder (or an interface library when there are none).
function(th_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(th_${name} STATIC ${srcs})
    target_link_libraries(th_${name} PUBLIC th_options ${M_DEPS})
  else()
    add_library(th_${name} INTERFACE)
    target_link_libraries(th_${name} INTERFACE th_options ${M_DEPS})
  endif()
endfunction()

# The .cpp files of the current folder that make a test binary, for th_test and th_qt_test called
# with HOOKS: the binary holds cases that send the program's outside peers to the local fakes
# through the test hooks (the TH_TEST_* variables). Without the hooks such a case would reach the
# real peers, so it is left out of builds without them: the files named after HOOKS hold only such
# cases and are not built; a file with some keeps them between #if TH_TEST_HOOKS and #endif (the
# binary sees TH_TEST_HOOKS as 0 or 1).
function(th_test_sources out hooks_given hooks_files)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Checked in every build, with or without the hooks: a misspelt name would otherwise build the
  # file's cases without the hooks they need, or silently leave nothing out.
  foreach(file IN LISTS hooks_files)
    if(NOT ${CMAKE_CURRENT_SOURCE_DIR}/${file} IN_LIST srcs)
      message(FATAL_ERROR "HOOKS names ${file}, which is not a .cpp file of "
                          "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  if(hooks_given AND NOT TH_TEST_HOOKS)
    foreach(file IN LISTS hooks_files)
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Whether HOOKS was given to th_test or th_qt_test (with files or without).
macro(th_hooks_given out prefix)
  if(DEFINED ${prefix}_HOOKS OR "HOOKS" IN_LIST ${prefix}_KEYWORDS_MISSING_VALUES)
    set(${out} TRUE)
  else()
    set(${out} FALSE)
  endif()
endmacro()

# th_test(<area> [DEPS targets...] [ENV VAR=value...] [HOOKS files...]): one GoogleTest binary
# test_<area> from the .cpp files of the current folder, each case discovered by CTest. HOOKS: the
# binary holds cases that need the test hooks, the files named only such cases (th_test_sources).
function(th_test area)
  cmake_parse_arguments(T "" "" "DEPS;ENV;HOOKS" ${ARGN})
  th_hooks_given(hooks T)
  th_test_sources(srcs ${hooks} "${T_HOOKS}")
  add_executable(test_${area} ${srcs})
  target_link_libraries(test_${area} PRIVATE th_options ${T_DEPS} th_test_main GTest::gmock)
  target_compile_definitions(test_${area} PRIVATE
    TH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TH_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(hooks)
    target_compile_definitions(test_${area} PRIVATE TH_TEST_HOOKS=$<BOOL:${TH_TEST_HOOKS}>)
  endif()
  # Listing the cases starts the binary: on a loaded machine that takes longer than CTest's
  # default of 5 s.
  gtest_discover_tests(test_${area} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
    PROPERTIES ENVIRONMENT "${T_ENV}" TIMEOUT 300)
endfunction()

# th_fuzz(<name> RUNS <count> [DEPS targets...]): one libFuzzer binary fuzz_<name> from the .cpp
# files of the current folder; its seed corpus is the folder's corpus/ subfolder. RUNS is how many
# inputs ./test runs it for from its fixed seed (about five seconds' worth). Each target is listed
# in <build>/fuzz_targets.txt as name, count, binary and corpus folder, separated by tabs.
function(th_fuzz name)
  cmake_parse_arguments(F "" "RUNS" "DEPS" ${ARGN})
  if(NOT F_RUNS MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "th_fuzz(${name}): RUNS needs a count of inputs, got \"${F_RUNS}\"")
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(fuzz_${name} ${srcs})
  target_link_libraries(fuzz_${name} PRIVATE th_options ${F_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TH_FUZZ_TARGETS fuzz_${name})
  set_property(GLOBAL APPEND_STRING PROPERTY TH_FUZZ_LIST
    "${name}\t${F_RUNS}\t$<TARGET_FILE:fuzz_${name}>\t${CMAKE_CURRENT_SOURCE_DIR}/corpus\n")
endfunction()

# th_bench(<name> [DEPS targets...]): one Google Benchmark binary bench_<name>.
function(th_bench name)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${srcs})
  # th_memory: the window benchmarks run with the program's allocator settings.
  target_link_libraries(bench_${name} PRIVATE th_options ${B_DEPS} th_memory benchmark::benchmark_main)
  target_compile_definitions(bench_${name} PRIVATE TH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TH_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# th_qt_module(<name> [DEPS targets...]): a static library th_<name> of Qt code (moc runs on the
# folder's headers). Plain C++ view state belongs in a th_module beside it, not here.
function(th_qt_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(th_${name} STATIC ${srcs})
  set_target_properties(th_${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(th_${name} PUBLIC th_options Qt6::Core Qt6::Gui ${M_DEPS})
endfunction()

# th_qml_module(<name> URI <Tallyhorn.X> [QML_FILES files...] [RESOURCES files...] [DEPS targets...]
#               [QML_DEPENDENCIES <Tallyhorn.Y>...]):
# a static QML module th_<name> from the folder's .cpp files (QML_ELEMENT types) and QML files,
# compiled by qmlcachegen. Whoever loads it links th_<name>plugin and names the plugin once with
# Q_IMPORT_QML_PLUGIN(<URI with _ for .>Plugin), e.g. Tallyhorn_RingPlugin. The engine needs
# addImportPath("qrc:/"). QML_DEPENDENCIES names the modules whose C++ types this module's own
# types expose (a property of a type of Tallyhorn.Y), so that qmllint knows them. Qt 6.4 does not give a module's QML files its own C++ types through the
# implicit folder import: each QML file imports its own module by URI.
function(th_qml_module name)
  cmake_parse_arguments(M "" "URI" "QML_FILES;RESOURCES;DEPS;QML_DEPENDENCIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  string(REPLACE "." "/" uri_path ${M_URI})
  qt_add_library(th_${name} STATIC ${srcs})
  set_target_properties(th_${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(th_${name} PUBLIC th_options Qt6::Core Qt6::Gui Qt6::Quick ${M_DEPS})
  set(extra)
  if(M_QML_FILES)
    list(APPEND extra QML_FILES ${M_QML_FILES})
  endif()
  if(M_RESOURCES)
    list(APPEND extra RESOURCES ${M_RESOURCES})
  endif()
  # Every module builds on Qt Quick: its qmldir says so, so that qmllint and qmlcachegen know the
  # types its own C++ types derive from (QQuickItem, QColor, ...).
  qt_add_qml_module(th_${name} URI ${M_URI} VERSION 1.0
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
    DEPENDENCIES QtQuick ${M_QML_DEPENDENCIES} ${extra})
endfunction()

# th_qt_test(<area> [DEPS targets...] [ENV VAR=value...] [HOOKS files...]): a GoogleTest binary of
# Qt code, run under a QApplication on the offscreen platform with the software renderer. PNGs
# written by the tests go to TH_SCREENS_DIR (<build>/screens). HOOKS as for th_test.
function(th_qt_test area)
  cmake_parse_arguments(T "" "" "DEPS;ENV;HOOKS" ${ARGN})
  th_hooks_given(hooks T)
  th_test_sources(srcs ${hooks} "${T_HOOKS}")
  add_executable(test_${area} ${srcs})
  set_target_properties(test_${area} PROPERTIES AUTOMOC ON)
  target_link_libraries(test_${area} PRIVATE th_options ${T_DEPS} th_qt_test_main GTest::gmock)
  target_compile_definitions(test_${area} PRIVATE
    TH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TH_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    TH_SCREENS_DIR="${PROJECT_BINARY_DIR}/screens")
  if(hooks)
    target_compile_definitions(test_${area} PRIVATE TH_TEST_HOOKS=$<BOOL:${TH_TEST_HOOKS}>)
  endif()
  gtest_discover_tests(test_${area} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;${T_ENV}"
    TIMEOUT 300)
endfunction()
