# Helpers that keep every folder's CMakeLists.txt a few lines long.
#
# pharmacy_precompiled_headers()
#   Makes the three precompiled headers (plain libraries, window libraries, tests) once, on
#   small host targets; every target of a kind reuses its host's.  A header of all of Qt
#   is some 280 MB compiled: one per target cost minutes of every build and gigabytes of disk.
#   Hosts are built like their users (static libraries position-independent, tests as
#   executables), so the compiler accepts the shared header.
#
#   Every compile loads its whole precompiled header (and ccache hashes it), so a header pays
#   only for what most of its users include anyway.  cmake/pch_*.h list the Qt classes and
#   standard headers that more than half of their users reach (counted with `g++ -E -H`
#   over the compile commands), never the project's own headers, which change often.  Whole
#   Qt modules (<QtCore>, <QtWidgets>) made every compile load 220-320 MB and cost more
#   than they saved.  Revisit the lists when a kind of source changes what it includes.
function(pharmacy_precompiled_headers)
  set(stub ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
  add_library(pharmacy_pch_core STATIC ${stub})
  target_link_libraries(pharmacy_pch_core PUBLIC Qt6::Core Qt6::Sql)
  target_precompile_headers(pharmacy_pch_core PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_core.h)

  add_library(pharmacy_pch_widgets STATIC ${stub})
  target_link_libraries(pharmacy_pch_widgets PUBLIC Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  target_precompile_headers(pharmacy_pch_widgets PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_widgets.h)
  foreach(host pharmacy_pch_core pharmacy_pch_widgets)
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_compile_options(${host} PRIVATE -Wall -Wextra)
  endforeach()
endfunction()

# pharmacy_fast_link(<target>)
#   Links a test or benchmark program with gold where the compiler can use it, in about a
#   quarter of the time the default linker takes.  The application keeps the default linker,
#   which here puts read-only data in a segment of its own, outside the executable one.
#   When gold is missing every program keeps the default linker, and a linker chosen in the
#   compiler or linker flags is used for all of them.
include(CheckLinkerFlag)
string(TOUPPER "${CMAKE_BUILD_TYPE}" _pharmacy_config)
set(_pharmacy_link_flags
    "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${_pharmacy_config}}")
if(NOT _pharmacy_link_flags MATCHES "-fuse-ld=")
  check_linker_flag(CXX -fuse-ld=gold PHARMACY_LINKER_GOLD)
endif()
function(pharmacy_fast_link target)
  if(PHARMACY_LINKER_GOLD AND NOT _pharmacy_link_flags MATCHES "-fuse-ld=")
    target_link_options(${target} PRIVATE -fuse-ld=gold)
  endif()
endfunction()

# A test's own code is compiled at -Og: it runs once, and the libraries it tests keep the
# program's optimisation.  At -O3 the expanded assertions of a batch of tests took half as
# long again to compile.
set(PHARMACY_TEST_OPTIMIZATION -Og)

function(pharmacy_test_precompiled_header)
  add_executable(pharmacy_pch_tests ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
  set_target_properties(pharmacy_pch_tests PROPERTIES AUTOMOC OFF)
  target_compile_options(pharmacy_pch_tests PRIVATE ${PHARMACY_TEST_OPTIMIZATION})
  target_link_libraries(pharmacy_pch_tests PRIVATE Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets GTest::gtest GTest::gmock)
  target_precompile_headers(pharmacy_pch_tests PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_tests.h)
  pharmacy_fast_link(pharmacy_pch_tests)
endfunction()
#
# pharmacy_unity(<target>)
#   Compiles the target's sources in batches of eight, each batch one compiler run
#   (PHARMACY_UNITY_BUILD, on by default).  Every compiler run loads the precompiled header
#   and parses the project's headers again; on the virtual machines we build on, where
#   mapping memory is dear, that cost as much as compiling the sources themselves.
#   A source whose file-local names (anonymous namespace, static functions) clash with a
#   neighbour's is listed in cmake/unity_alone.txt and compiled on its own.
function(pharmacy_unity target)
  if(NOT PHARMACY_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  set_property(GLOBAL APPEND PROPERTY PHARMACY_UNITY_TARGETS ${target})
endfunction()

# pharmacy_moc_file(<target>)
#   Automoc compiles one file per target, mocs_compilation.cpp, holding the meta-object code
#   of the target's headers with Q_OBJECT, Q_GADGET or Q_NAMESPACE, and an empty file when
#   there are none (most of the libraries of rules and of the test folders).  An empty file
#   compiled with the precompiled header costs a load of the whole header for nothing, so
#   such a target compiles it without.  Should a header gain Q_OBJECT before CMake runs
#   again, its code is still compiled, only without the header's help.
function(pharmacy_moc_file target)
  set_property(GLOBAL APPEND PROPERTY PHARMACY_MOC_TARGETS ${target})
endfunction()

# Called once the whole tree is read (deferred in the top CMakeLists.txt), so that sources
# added with target_sources after pharmacy_tests are seen too: marks the sources compiled
# alone (pharmacy_unity) and the moc files compiled without the header (pharmacy_moc_file).
function(pharmacy_finish_targets)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity_alone.txt alone REGEX "^[^#]")
  get_property(targets GLOBAL PROPERTY PHARMACY_UNITY_TARGETS)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    foreach(src ${sources})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      if(rel IN_LIST alone)
        set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()

  get_property(targets GLOBAL PROPERTY PHARMACY_MOC_TARGETS)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(meta_objects FALSE)
    foreach(src ${sources})
      if(src MATCHES "\\.h$")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir})
        set(found TRUE)  # a header not yet made (generated) may hold some
        if(EXISTS ${src})
          file(STRINGS ${src} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        endif()
        if(found)
          set(meta_objects TRUE)
          break()
        endif()
      endif()
    endforeach()
    if(NOT meta_objects)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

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
    target_precompile_headers(${target} REUSE_FROM pharmacy_pch_widgets)
  else()
    target_precompile_headers(${target} REUSE_FROM pharmacy_pch_core)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  pharmacy_unity(${target})
  pharmacy_moc_file(${target})
endfunction()

# pharmacy_tests(<name> LIBS <deps>... [SUBFOLDERS <folder>...])
#   One GoogleTest executable from the *.cpp files of the current tests folder (and of the
#   subfolders named, for a library whose tests mirror its folders).
function(pharmacy_tests name)
  cmake_parse_arguments(PT "" "" "LIBS;SUBFOLDERS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${PT_SUBFOLDERS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${PT_LIBS} pharmacy_testsupport GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM pharmacy_pch_tests)
  target_compile_options(${name} PRIVATE ${PHARMACY_TEST_OPTIMIZATION})
  pharmacy_fast_link(${name})
  pharmacy_unity(${name})
  pharmacy_moc_file(${name})
  # One ctest entry per suite, listed from the program when ctest first runs after a build
  # (cmake/PharmacyTestSuites.cmake).
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(PHARMACY_SUITES_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(PHARMACY_SUITES_NAME [==[${name}]==])
set(PHARMACY_SUITES_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(PHARMACY_SUITES_ENV [==[QT_QPA_PLATFORM=offscreen;PHARMACY_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data]==])
set(PHARMACY_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(PHARMACY_SUITES_CMAKE [==[${CMAKE_COMMAND}]==])
set(PHARMACY_SUITES_ROOT [==[${CMAKE_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/PharmacyTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
