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

# th_test(<area> [DEPS targets...] [ENV VAR=value...]): one GoogleTest binary test_<area> from the
# .cpp files of the current folder, each case discovered by CTest.
function(th_test area)
  cmake_parse_arguments(T "" "" "DEPS;ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${area} ${srcs})
  target_link_libraries(test_${area} PRIVATE th_options ${T_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${area} PRIVATE
    TH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TH_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(test_${area} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${T_ENV}" TIMEOUT 300)
endfunction()

# th_fuzz(<name> [DEPS targets...]): one libFuzzer binary fuzz_<name> from the .cpp files of the
# current folder; its seed corpus is the folder's corpus/ subfolder.
function(th_fuzz name)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(fuzz_${name} ${srcs})
  target_link_libraries(fuzz_${name} PRIVATE th_options ${F_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TH_FUZZ_TARGETS fuzz_${name})
endfunction()

# th_bench(<name> [DEPS targets...]): one Google Benchmark binary bench_<name>.
function(th_bench name)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE th_options ${B_DEPS} benchmark::benchmark_main)
endfunction()
