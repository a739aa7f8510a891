# Helpers that keep every folder's CMakeLists.txt a few lines long.
#
# pharmacy_library(<target> [WIDGETS] [SOURCES_GLOB <glob>...] LIBS <deps>...)
#   A static library from the *.cpp/*.h files of the current folder (or the given globs).
#   WIDGETS marks a library that may use Qt Widgets; the others link Core, Sql and Network only.
function(pharmacy_library target)
  cmake_parse_arguments(PL "WIDGETS" "" "SOURCES_GLOB;LIBS" ${ARGN})
  if(NOT PL_SOURCES_GLOB)
    set(PL_SOURCES_GLOB *.cpp *.h)
  endif()
  set(globs)
  foreach(g ${PL_SOURCES_GLOB})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${g})
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Sql ${PL_LIBS})
  if(PL_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_widgets.h)
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_core.h)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# pharmacy_tests(<name> LIBS <deps>...)
#   One GoogleTest executable from the *.cpp files of the current tests folder.
function(pharmacy_tests name)
  cmake_parse_arguments(PT "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${PT_LIBS} pharmacy_testsupport GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_tests.h)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PHARMACY_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()
