# One static library per source folder, so a module builds and tests with only
# the modules it depends on.
function(tgp_module name)
    cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
    if(NOT M_DIR)
        set(M_DIR ${name})
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${M_DIR}/*.cpp)
    if(NOT srcs)
        # A module whose sources are not written yet still links.
        set(srcs ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
        file(WRITE ${srcs} "")
    endif()
    add_library(tgp_${name} STATIC ${srcs})
    target_include_directories(tgp_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tgp_${name} PUBLIC tgp_options ${M_DEPS})
endfunction()

# One GoogleTest executable per test folder, registered with CTest.
function(tgp_test name)
    cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    add_executable(test_${name} ${srcs})
    target_link_libraries(test_${name} PRIVATE tgp_testsupport ${T_DEPS} GTest::gtest GTest::gmock
                                               GTest::gtest_main)
    add_dependencies(test_${name} tgp_assets)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()
