# Build conventions shared by every layer: where each kind of binary lands, warnings,
# sanitizers and the helpers that tests, plug-ins and fuzz targets use.

# The tree the build makes (the same tree is installed under ${CMAKE_INSTALL_LIBDIR}/brenvik).
set(BRENVIK_ROOT_DIR ${CMAKE_BINARY_DIR})
set(BRENVIK_LIB_DIR ${BRENVIK_ROOT_DIR}/lib)
set(BRENVIK_FRAMEWORKS_DIR ${BRENVIK_ROOT_DIR}/System/Library/Frameworks)
set(BRENVIK_BUNDLE_DIR ${BRENVIK_ROOT_DIR}/Brenvik.app/Contents)
set(BRENVIK_PROGRAM_DIR ${BRENVIK_BUNDLE_DIR}/MacOS)
set(BRENVIK_PLUGIN_DIR ${BRENVIK_BUNDLE_DIR}/Plugins)
set(BRENVIK_RESOURCES_DIR ${BRENVIK_BUNDLE_DIR}/Resources)
set(BRENVIK_TEST_BIN_DIR ${BRENVIK_ROOT_DIR}/tests/bin)
set(BRENVIK_TEST_PLUGIN_DIR ${BRENVIK_ROOT_DIR}/tests/plugins)
set(BRENVIK_INSTALL_ROOT ${CMAKE_INSTALL_LIBDIR}/brenvik)

add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter)

# GCC's "undefined" leaves float-cast-overflow out (clang's has it): named on its own, so a
# double that does not fit its integer is a report with either compiler, and every report ends
# the run.
if(BRENVIK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# ThreadSanitizer (GCC): data races and lock-order faults in our own code; its run suppresses what
# lies inside the uninstrumented libraries below it (tests/threadsanitizer.supp).
if(BRENVIK_TSAN)
    if(BRENVIK_SANITIZE OR BRENVIK_FUZZ)
        message(FATAL_ERROR "BRENVIK_TSAN cannot be combined with BRENVIK_SANITIZE or BRENVIK_FUZZ: "
                            "ThreadSanitizer and AddressSanitizer exclude each other")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(BRENVIK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "BRENVIK_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                        -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer
                        -Wno-unused-command-line-argument)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# A platform stand-in library that the plug-ins and the framework link: build/lib.
function(brenvik_platform_library target)
    add_library(${target} SHARED ${ARGN})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${BRENVIK_LIB_DIR}
        BUILD_RPATH "\$ORIGIN"
        INSTALL_RPATH "\$ORIGIN"
        CXX_VISIBILITY_PRESET default)
    install(TARGETS ${target} LIBRARY DESTINATION ${BRENVIK_INSTALL_ROOT}/lib)
endfunction()

# A system framework bundle: build/System/Library/Frameworks/<Name>.framework/<Name>,
# a shared library that the plug-ins load at run time by bundle name.
function(brenvik_system_framework target name)
    add_library(${target} SHARED ${ARGN})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${BRENVIK_FRAMEWORKS_DIR}/${name}.framework
        OUTPUT_NAME ${name} PREFIX "" SUFFIX ""
        BUILD_RPATH "\$ORIGIN/../../../../lib"
        INSTALL_RPATH "\$ORIGIN/../../../../lib")
    install(TARGETS ${target}
        LIBRARY DESTINATION ${BRENVIK_INSTALL_ROOT}/System/Library/Frameworks/${name}.framework)
endfunction()

# A plug-in library of the bundle: build/Brenvik.app/Contents/Plugins/<name>.so.
# Plug-ins see the framework only through framework/sdk.
function(brenvik_plugin target)
    add_library(${target} MODULE ${ARGN})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/framework/sdk)
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${BRENVIK_PLUGIN_DIR}
        PREFIX ""
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        BUILD_RPATH "\$ORIGIN/../../../lib"
        INSTALL_RPATH "\$ORIGIN/../../../lib")
    install(TARGETS ${target} LIBRARY DESTINATION ${BRENVIK_INSTALL_ROOT}/Brenvik.app/Contents/Plugins)
endfunction()

# A plug-in library that only tests load: build/tests/plugins/<name>.so.
function(brenvik_test_plugin target)
    add_library(${target} MODULE ${ARGN})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/framework/sdk)
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${BRENVIK_TEST_PLUGIN_DIR}
        PREFIX ""
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        BUILD_RPATH "${BRENVIK_LIB_DIR}")
endfunction()

# A GoogleTest executable: brenvik_test(name LABEL unit|integration|e2e [THREADS] SOURCES ...
#                                       LIBS ... [TIMEOUT seconds] [PROCESSORS count])
# THREADS adds the label `threads`: the tests whose code runs on several threads, which
# scripts/test builds (target thread_tests) and runs again under ThreadSanitizer.
# Tests need no environment: with no display the framework goes offscreen by itself.
# PROCESSORS: how many CPUs each test keeps busy, so that ctest -j runs fewer beside it.
function(brenvik_test name)
    cmake_parse_arguments(T "THREADS" "LABEL;TIMEOUT;PROCESSORS" "SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(NOT T_PROCESSORS)
        set(T_PROCESSORS 1)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${BRENVIK_TEST_BIN_DIR}
        BUILD_RPATH "${BRENVIK_LIB_DIR}")
    target_compile_definitions(${name} PRIVATE
        BRENVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        BRENVIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
        BRENVIK_TEST_PLUGIN_DIR="${BRENVIK_TEST_PLUGIN_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_PROCESSORS})
    if(T_THREADS)
        # Tests are found when ctest runs; this runs after them and labels what they found.
        set(labeller ${CMAKE_CURRENT_BINARY_DIR}/${name}_threads_label.cmake)
        file(WRITE ${labeller} "foreach(test IN LISTS ${name}_TESTS)\n"
                               "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${T_LABEL};threads\")\n"
                               "endforeach()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labeller})
        set_property(GLOBAL APPEND PROPERTY BRENVIK_THREAD_TESTS ${name})
    endif()
endfunction()

# A libFuzzer target (only with BRENVIK_FUZZ): its corpus lives in fuzz/corpus/<name>.
function(brenvik_fuzz_target name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
        BUILD_RPATH "${BRENVIK_LIB_DIR}")
endfunction()

# Adds every sub-folder of the current source folder that has a CMakeLists.txt, in name order,
# so that a folder joins the build once it has one.
function(brenvik_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
