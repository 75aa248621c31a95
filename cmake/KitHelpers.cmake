# Shared build settings and the helpers every folder uses.

set(KIT_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# GCC 12 reports a false overlap in std::string's operator+ when optimising (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KIT_WARNINGS -Wno-restrict)
endif()

if(KIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KIT_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  set(KIT_SANITIZE ON)
  # Every library is instrumented for the fuzzer's coverage; only the harnesses link its driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# kit_tool(TARGET): a tool that users and scripts start at every command (tvpc, kit). Its C++
# runtime is linked in, which spares the dynamic loader most of its work at each start; a
# sanitized build keeps the shared one, which the sanitizers' runtime expects.
function(kit_tool target)
  if(NOT KIT_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# The programs that come with the tools lie in libexec/tvkit: under the prefix once installed, and
# in the build tree as links to where each is built. The tools find them there from their own file.
set(KIT_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tvkit)

# kit_program(TARGET): a program that comes with the tools, installed as PREFIX/libexec/tvkit/TARGET
# and linked from the build tree's libexec/tvkit/TARGET.
function(kit_program target)
  install(TARGETS ${target} DESTINATION ${KIT_PROGRAM_DIR})
  get_target_property(folder ${target} BINARY_DIR)
  set(programs ${PROJECT_BINARY_DIR}/${KIT_PROGRAM_DIR})
  file(RELATIVE_PATH original ${programs} ${folder}/${target})
  file(MAKE_DIRECTORY ${programs})
  file(CREATE_LINK ${original} ${programs}/${target} SYMBOLIC)
endfunction()

# Adds the folder itself when it has a CMakeLists.txt, else every child folder that has one.
# Folders are picked up as they appear, so a new module needs no edit of its parent.
function(kit_add_subdirectories dir)
  if(NOT EXISTS ${dir})
    return()
  endif()
  if(EXISTS ${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A static library with the project's warnings.
function(kit_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
endfunction()

# A program with the project's warnings.
function(kit_executable name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
endfunction()

# kit_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [TIMEOUT SECONDS])
# A GoogleTest executable registered with CTest; tests run from the build tree, each under its
# time limit (300 seconds unless given).
function(kit_test name)
  if(NOT KIT_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE KIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             KIT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# kit_benchmark(NAME SOURCES a.cpp LIBS lib1)
function(kit_benchmark name)
  if(NOT KIT_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE KIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY KIT_BENCHMARK_TARGETS ${name})
endfunction()

# kit_fuzzer(NAME SOURCES a.cpp LIBS lib1 [SECONDS N])
# A libFuzzer harness with its seed corpus in fuzz/corpus/NAME. It is registered with CTest as a
# short run (N seconds, 5 unless given) that starts from the seeds and keeps what it finds in the
# build tree, so the committed corpus only changes by hand.
function(kit_fuzzer name)
  if(NOT KIT_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE ${KIT_WARNINGS})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KIT_FUZZ_TARGETS ${name})
  set(found ${CMAKE_CURRENT_BINARY_DIR}/found/${name})
  add_test(NAME Fuzz.${name}
           COMMAND $<TARGET_FILE:${name}> -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/ ${found} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT 120)
  file(MAKE_DIRECTORY ${found})
endfunction()