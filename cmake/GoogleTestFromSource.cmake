# GoogleTest built from Debian's copy of its sources, for builds whose target
# has no GoogleTest package: the Windows cross build. It gives the same target
# names as find_package(GTest), so the tests link alike in both builds.

set(WUBRIK_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's sources (Debian's googletest package)")
if(NOT EXISTS ${WUBRIK_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${WUBRIK_GOOGLETEST_SOURCE_DIR}: "
                        "install the googletest package or set WUBRIK_GOOGLETEST_SOURCE_DIR")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${WUBRIK_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                 SYSTEM)
# Newer GoogleTest names its targets so itself.
if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
endif()
