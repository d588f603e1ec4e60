# Where the libraries come from.
#
# A normal build takes the installed Debian packages. A cross build cannot link the host's
# libraries, so it builds pugixml from the unpacked Debian source package (SWT_PUGIXML_SOURCE_DIR,
# fetched and checked by scripts/test-windows.sh) and GoogleTest from Debian's googletest sources
# (SWT_GTEST_SOURCE_DIR), and it takes the header-only CLI11 and nlohmann-json from the host,
# copied alone into the build folder so that no other host header is ever seen.

set(SWT_PUGIXML_SOURCE_DIR "" CACHE PATH "pugixml sources to build instead of the installed library")
set(SWT_GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest sources to build instead of the installed library")
set(SWT_HOST_INCLUDE_DIR "/usr/include" CACHE PATH "Where a cross build finds the host's header-only libraries")

macro(swt_find_pugixml)
  if(SWT_PUGIXML_SOURCE_DIR)
    set(BUILD_SHARED_LIBS OFF)
    add_subdirectory(${SWT_PUGIXML_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/pugixml EXCLUDE_FROM_ALL)
  else()
    find_package(pugixml REQUIRED)
  endif()
endmacro()

macro(swt_find_gtest)
  if(SWT_GTEST_SOURCE_DIR)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${SWT_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endmacro()

# A header-only package: found as installed, or in a cross build its header folder `dir` (holding
# `header`) copied from the host and offered as the imported target `target`.
function(swt_find_header_only package target header dir)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(${package} REQUIRED)
    return()
  endif()
  if(NOT EXISTS ${SWT_HOST_INCLUDE_DIR}/${header})
    message(FATAL_ERROR "${package} for the cross build: ${SWT_HOST_INCLUDE_DIR}/${header} is missing")
  endif()
  set(copy ${CMAKE_BINARY_DIR}/_deps/host-headers/${package})
  file(COPY ${SWT_HOST_INCLUDE_DIR}/${dir} DESTINATION ${copy})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE ${copy})
endfunction()
