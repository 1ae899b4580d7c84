# qmx_module(NAME <target> [DEPS ...] [TEST_DEPS ...] [TEST_LABELS ...])
#   One static library from every .cpp below the calling folder (main.cpp excluded); include root is src/.
#   Its tests are every .cpp below tests/<the same path, without a leading src/>, in one executable
#   test_<target>, labelled unit unless TEST_LABELS says otherwise.
# qmx_test(NAME <target> [FLAT] [DEPS ...] [LABELS ...])
#   A test executable from every .cpp below the calling folder (for tests/ folders with their own list);
#   FLAT takes only the folder's own files, where its subfolders hold the tests of modules.
# qmx_program(NAME <target> SOURCES ... [DEPS ...])
# qmx_bench(NAME <target> [DEPS ...])  A Google Benchmark executable from every .cpp below the calling folder.
# Test and benchmark programs all link qmx_test_fakes (tests/support/fakes), the shared header-only fakes.

function(qmx_collect out dir)
    if(QMX_COLLECT_FLAT)
        file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    else()
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    endif()
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qmx_add_tests name dir labels)
    qmx_collect(test_sources ${dir})
    if(NOT test_sources)
        return()
    endif()
    add_executable(${name} ${test_sources} ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} qmx_test_fakes GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        QMX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QMX_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        TEST_LIST ${name}_TESTS)
    # Labels are set after discovery: given to discovery, a second label is read as another property's name.
    set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${label_file}
        "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

function(qmx_module)
    cmake_parse_arguments(M "" "NAME" "DEPS;TEST_DEPS;TEST_LABELS" ${ARGN})
    qmx_collect(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(sources)
        add_library(${M_NAME} STATIC ${sources})
        target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
    else()
        add_library(${M_NAME} INTERFACE)
        target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "^src/" "" rel "${rel}")
    if(NOT M_TEST_LABELS)
        set(M_TEST_LABELS unit)
    endif()
    qmx_add_tests(test_${M_NAME} ${PROJECT_SOURCE_DIR}/tests/${rel} "${M_TEST_LABELS}" ${M_NAME} ${M_TEST_DEPS})
endfunction()

function(qmx_test)
    cmake_parse_arguments(T "FLAT" "NAME" "DEPS;LABELS" ${ARGN})
    set(QMX_COLLECT_FLAT ${T_FLAT})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    qmx_add_tests(${T_NAME} ${CMAKE_CURRENT_SOURCE_DIR} "${T_LABELS}" ${T_DEPS})
endfunction()

function(qmx_program)
    cmake_parse_arguments(P "" "NAME" "SOURCES;DEPS" ${ARGN})
    # A program whose sources are not written yet is skipped, so it cannot break everyone's configure.
    foreach(src IN LISTS P_SOURCES)
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        if(NOT EXISTS ${src})
            message(WARNING "${P_NAME}: ${src} does not exist; program skipped")
            return()
        endif()
    endforeach()
    add_executable(${P_NAME} ${P_SOURCES})
    target_link_libraries(${P_NAME} PRIVATE ${P_DEPS})
    set_target_properties(${P_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

function(qmx_bench)
    cmake_parse_arguments(B "" "NAME" "DEPS" ${ARGN})
    qmx_collect(sources ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT sources)
        return()
    endif()
    add_executable(${B_NAME} ${sources})
    target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} qmx_test_fakes benchmark::benchmark)
    target_compile_definitions(${B_NAME} PRIVATE QMX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
