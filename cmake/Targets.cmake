# The kinds of target that the project is made of.

include(GoogleTest)

# sollerand_library(<name> FOLDERS <folder under src>... [DEPENDS <library>...])
#
# One layer of the shared library. Its folders add their own sources with target_sources(). Its include
# directory holds links to those folders alone, so it sees itself and what it depends on, and an include
# that points the wrong way is not found.
function(sollerand_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FOLDERS;DEPENDS")
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(${name} STATIC ${PROJECT_BINARY_DIR}/empty.cpp)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})

    set(view ${PROJECT_BINARY_DIR}/include/${name})
    target_include_directories(${name} PUBLIC ${view})
    # A view kept from an earlier layout may hold links to folders that have left this layer, or a link where
    # this layer now keeps a folder of links: those links go (the links alone, never what they lead to).
    foreach(depth IN ITEMS "*" "*/*")
        file(GLOB entries LIST_DIRECTORIES true ${view}/${depth})
        foreach(entry IN LISTS entries)
            file(RELATIVE_PATH folder ${view} ${entry})
            if(IS_SYMLINK ${entry} AND NOT folder IN_LIST ARG_FOLDERS)
                file(REMOVE ${entry})
            endif()
        endforeach()
    endforeach()
    foreach(folder IN LISTS ARG_FOLDERS)
        cmake_path(GET folder PARENT_PATH parent)
        file(MAKE_DIRECTORY ${view}/${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
        add_subdirectory(${PROJECT_SOURCE_DIR}/src/${folder} ${PROJECT_BINARY_DIR}/src/${folder})
    endforeach()
endfunction()

# sollerand_tool_library(<name> SOURCES <file>... [DEPENDS <library>...])
#
# A writer or compiler that the tests and the sample builder share; included as "tools/<folder>/<file>".
function(sollerand_tool_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS")
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC platform ${ARG_DEPENDS})
endfunction()

# sollerand_tests(<area> SOURCES <file>... [DEPENDS <library>...] [THREADED <gtest pattern>...] [LONG <gtest pattern>...])
#
# The program <area>_tests; `ctest -L <area>` runs its tests. The tests that THREADED names (gtest filter patterns,
# such as Suite.* or Suite.Name) run threads of their own and carry the label `threads` as well, which the thread
# sanitizer's run takes. The tests that LONG names play for minutes in an optimised build: they carry the label `long`,
# which the sanitizers' runs leave out, and a time of their own beyond the presets' 25 minutes.
# Under the leak checker the tests load Mesa's software driver at their start, not when their first context is made:
# this toolchain's checker misreads the thread-local storage of a library opened later, and then stops with "Tracer
# caught signal 11" after the tests have passed. Loaded at the start, the driver's storage is static.
if(SOLLERAND_SANITIZERS MATCHES "address")
    find_file(MESA_SOFTWARE_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH
              REQUIRED)
    set(SOLLERAND_TEST_ENVIRONMENT "LD_PRELOAD=${MESA_SOFTWARE_DRIVER}")
endif()

# _sollerand_labelled_tests(<area> <label> <more properties> <gtest pattern>...)
#
# Within sollerand_tests: discovers the tests of <area>_tests that the patterns name, and gives them <label> beside
# the area's (and the further properties, "NAME VALUE..." or ""), and takes them out of `others`, the filter of the
# area's remaining tests, in the caller's scope. The tests are known only when ctest runs, so their labels are set
# then, after their discovery.
function(_sollerand_labelled_tests area label more)
    list(JOIN ARGN ":" filter)
    if(others STREQUAL "*")
        set(others "-${filter}" PARENT_SCOPE)
    else()
        set(others "${others}:${filter}" PARENT_SCOPE)
    endif()
    gtest_discover_tests(${area}_tests
        TEST_PREFIX ${area}.
        TEST_FILTER ${filter}
        TEST_LIST ${area}_${label}_tests
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES
        PROPERTIES ${properties})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${area}_${label}_label.cmake)
    file(WRITE ${script} "foreach(test IN LISTS ${area}_${label}_tests)\n"
                         "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${area};${label}\" ${more})\n"
                         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

function(sollerand_tests area)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS;THREADED;LONG")
    add_executable(${area}_tests ${ARG_SOURCES})
    target_link_libraries(${area}_tests PRIVATE ${ARG_DEPENDS} test_support test_main)
    if(game IN_LIST ARG_DEPENDS)
        target_link_libraries(${area}_tests PRIVATE test_services)
    endif()
    set(properties LABELS ${area})
    if(SOLLERAND_TEST_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT ${SOLLERAND_TEST_ENVIRONMENT})
    endif()
    set(others "*")
    if(ARG_THREADED)
        _sollerand_labelled_tests(${area} threads "" ${ARG_THREADED})
    endif()
    # The long tests start first: each takes minutes, and a run that meets them last waits on them alone.
    if(ARG_LONG)
        _sollerand_labelled_tests(${area} long "TIMEOUT 4800 COST 1000" ${ARG_LONG})
    endif()
    gtest_discover_tests(${area}_tests
        TEST_PREFIX ${area}.
        TEST_FILTER ${others}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES
        PROPERTIES ${properties})
endfunction()

# sollerand_benchmark(<name> SOURCES <file>... [DEPENDS <library>...])
#
# The program <name>_bench.
function(sollerand_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS")
    add_executable(${name}_bench ${ARG_SOURCES})
    target_link_libraries(${name}_bench PRIVATE ${ARG_DEPENDS} test_support benchmark::benchmark_main)
endfunction()
