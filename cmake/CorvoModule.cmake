# corvo_module(<name> [NO_WIDGETS] [DEPS <targets>...] [TEST_DEPS <targets>...]
#               [TEST_HEADERS <files>...] [TEST_MAIN <target>])
#
# One static library per folder: every *.cpp of the folder except *_test.cpp.
# The folder's *_test.cpp files make one test program, <name>_tests in
# build/tests, linked with the folder's library, its TEST_DEPS and the shared
# test main (QApplication + GoogleTest). Each file is still a CTest test of its
# own, named after the file: it runs the program on that file's test suites
# (--gtest_filter), under the offscreen platform. A suite belongs to one file.
# TEST_HEADERS names the folder's headers that only its tests include (shared
# test rigs). TEST_MAIN replaces the shared test main (corvo_test_main_core: no
# widgets). NO_WIDGETS marks a library below the windows: its tests run on
# corvo_test_main_core, and the layering check fails when the library reaches
# the toolkit's widgets or platform/forms through any of its DEPS.
#
# The include style is "folder/File.h" from the project root, so every folder
# could name any other: corvo_layering_test() adds a CTest check that a
# folder's files include only their own folder and the folders their library
# depends on (directly or through another library; tests also their TEST_DEPS),
# and that a folder's DEPS are below it in the layer order of
# docs/ARCHITECTURE.md.

# The project's warning flags; every library, test, tool and benchmark is
# built with them, and the build prints no warning. test.sh turns
# CORVO_WERROR on, so a warning fails its builds.
#
# Every target also gets moc only when one of its sources declares a
# meta-object (the windows' libraries): for the others (the test programs, the
# tools, the benchmarks) the step found nothing to do and compiled an empty
# file, and each one ran in the build's way.
function(corvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${CORVO_WERROR}>:-Werror>)
  _corvo_automoc(${target})
endfunction()

function(_corvo_automoc target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(f ${srcs})
    if(NOT IS_ABSOLUTE ${f})
      set(f ${dir}/${f})
    endif()
    if(f MATCHES "\\.(h|cpp)$" AND EXISTS ${f})
      file(STRINGS ${f} meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(meta)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# Precompiled headers, compiled once per build and reused by every folder
# target: the standard and Qt headers most sources include, with the Widgets
# ones only for targets that link Widgets (cmake/pch_core.h, cmake/pch.h), and
# GoogleTest besides for the test programs (cmake/pch_test_core.h,
# cmake/pch_test.h). The compiler takes a precompiled header only where each
# definition it was made with is given again, so each set is made with the
# definitions every target has (Qt Core and Gui, GoogleTest for the tests) and
# the Widgets headers come in by their folder alone.
if(CORVO_PCH)
  foreach(set corvo_pch_core corvo_pch corvo_pch_test_core corvo_pch_test)
    add_library(${set} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(${set} PRIVATE Qt6::Gui)
    target_include_directories(${set} PRIVATE ${CMAKE_SOURCE_DIR})
    corvo_warnings(${set})
  endforeach()
  foreach(set corvo_pch corvo_pch_test)
    target_include_directories(${set} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(corvo_pch_test_core PRIVATE GTest::gtest)
  target_link_libraries(corvo_pch_test PRIVATE GTest::gtest)
  # Named without the checkout's path, so that a fresh clone hits the compile cache.
  target_precompile_headers(corvo_pch_core PRIVATE <cmake/pch_core.h>)
  target_precompile_headers(corvo_pch PRIVATE <cmake/pch.h>)
  target_precompile_headers(corvo_pch_test_core PRIVATE <cmake/pch_test_core.h>)
  target_precompile_headers(corvo_pch_test PRIVATE <cmake/pch_test.h>)
endif()

# Every target reached from the given ones: project libraries through their
# DEPS, other targets through their link interface.
function(_corvo_closure out)
  get_property(modules GLOBAL PROPERTY CORVO_MODULES)
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending dep)
    if(dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    if(dep IN_LIST modules)
      get_property(more GLOBAL PROPERTY CORVO_DEPS_${dep})
      list(APPEND pending ${more})
    elseif(TARGET ${dep})
      get_target_property(more ${dep} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND pending ${more})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Hands a target the precompiled set that fits it: "" or "_test".
function(_corvo_pch target kind)
  if(CORVO_PCH)
    _corvo_closure(linked ${ARGN})
    if("Qt6::Widgets" IN_LIST linked)
      target_precompile_headers(${target} REUSE_FROM corvo_pch${kind})
    else()
      target_precompile_headers(${target} REUSE_FROM corvo_pch${kind}_core)
    endif()
  endif()
endfunction()

# The GoogleTest filter that selects the suites of one test file; fails when
# the file has none or one of them is already another file's.
function(_corvo_test_filter out file)
  file(READ ${file} text)
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t\r\n]*\\([ \t\r\n]*[A-Za-z0-9_]+"
         found "${text}")
  set(suites "")
  foreach(f ${found})
    string(REGEX REPLACE ".*\\([ \t\r\n]*" "" suite "${f}")
    list(APPEND suites ${suite})
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "${file}: no TEST, TEST_F or TYPED_TEST found")
  endif()
  set(patterns "")
  foreach(suite ${suites})
    get_property(other GLOBAL PROPERTY CORVO_SUITE_${CMAKE_CURRENT_SOURCE_DIR}_${suite})
    if(other AND NOT other STREQUAL file)
      message(FATAL_ERROR "Test suite ${suite} is in both ${other} and ${file}: each file needs suites of its own")
    endif()
    set_property(GLOBAL PROPERTY CORVO_SUITE_${CMAKE_CURRENT_SOURCE_DIR}_${suite} ${file})
    # plain and fixture tests (Suite.Test), typed ones (Suite/0.Test), parameterised ones (Prefix/Suite.Test/0)
    list(APPEND patterns "${suite}.*" "${suite}/*" "*/${suite}.*")
  endforeach()
  list(JOIN patterns ":" filter)
  set(${out} ${filter} PARENT_SCOPE)
endfunction()

# The folder's test files are compiled as a few units in the build folder, each
# one including some of them in turn: the standard, Qt and GoogleTest headers,
# about two thirds of a test file's compile time, are parsed once per unit and
# not once per file. Files go into a unit in name order until it holds
# CORVO_TEST_UNIT_LINES lines; a file that big is a unit of its own. A unit
# names its files from the project root ("accounts/frmEstados_test.cpp"), never
# by the checkout's path, so that a clone in another folder hits the compile
# cache; it is rewritten only when its list changes, and a changed test file
# rebuilds only its unit. The files of a folder share a unit, so the names
# they define outside a test (helpers in an anonymous namespace, fixtures,
# macros) are their own: two files of one folder never define the same one.
set(CORVO_TEST_UNIT_LINES 2000 CACHE STRING "Lines of test files compiled as one unit")

function(_corvo_test_units out dir)
  set(units "")
  set(text "")
  set(lines 0)
  set(n 0)
  foreach(t ${ARGN} "")
    set(more 0)
    if(t)
      file(STRINGS ${t} l)
      list(LENGTH l tl)
      math(EXPR more "${lines} + ${tl}")
    endif()
    if(text AND (NOT t OR more GREATER CORVO_TEST_UNIT_LINES))
      math(EXPR n "${n} + 1")
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/pruebas_${n}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT
           "// Made by cmake/CorvoModule.cmake: test files of ${dir} compiled as one unit.\n${text}")
      list(APPEND units ${unit})
      set(text "")
      set(lines 0)
    endif()
    if(t)
      get_filename_component(f ${t} NAME)
      string(APPEND text "#include \"${dir}/${f}\"\n")
      math(EXPR lines "${lines} + ${tl}")
    endif()
  endforeach()
  # Units left from a longer list of the folder's.
  file(GLOB old ${CMAKE_CURRENT_BINARY_DIR}/pruebas_*.cpp)
  list(REMOVE_ITEM old ${units} "")
  if(old)
    file(REMOVE ${old})
  endif()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

function(corvo_module name)
  cmake_parse_arguments(M "NO_WIDGETS" "TEST_MAIN" "DEPS;TEST_DEPS;TEST_HEADERS" ${ARGN})
  if(NOT M_TEST_MAIN)
    if(M_NO_WIDGETS)
      set(M_TEST_MAIN corvo_test_main_core)
    else()
      set(M_TEST_MAIN corvo_test_main)
    endif()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(REMOVE_ITEM srcs ${tests} "")
  list(TRANSFORM M_TEST_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(REMOVE_ITEM hdrs ${M_TEST_HEADERS} "")
  add_library(${name} STATIC ${srcs} ${hdrs} ${qrcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  corvo_warnings(${name})
  # Remembered for the layering check (corvo_layering_test).
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY CORVO_MODULES ${name})
  set_property(GLOBAL PROPERTY CORVO_DIR_${name} ${dir})
  set_property(GLOBAL PROPERTY CORVO_DEPS_${name} ${M_DEPS})
  set_property(GLOBAL PROPERTY CORVO_TEST_DEPS_${name} ${M_TEST_DEPS})
  set_property(GLOBAL PROPERTY CORVO_TESTS_${name} ${tests} ${M_TEST_HEADERS})
  set_property(GLOBAL PROPERTY CORVO_NO_WIDGETS_${name} ${M_NO_WIDGETS})
  _corvo_pch(${name} "" ${M_DEPS})
  if(NOT tests)
    return()
  endif()
  set(prog ${name}_tests)
  _corvo_test_units(units ${dir} ${tests})
  add_executable(${prog} ${units} ${tests})
  # Compiled through the folder's units, listed for the editors and the moc scan.
  set_source_files_properties(${tests} PROPERTIES HEADER_FILE_ONLY ON)
  # GCC takes an included file for a header, and warns of every fixture in it
  # whose base is in the anonymous namespace; here the included files are the
  # unit's own sources.
  set_source_files_properties(${units} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  set_target_properties(${prog} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVO_TEST_DIR})
  target_link_libraries(${prog} PRIVATE ${name} ${M_TEST_DEPS} ${M_TEST_MAIN})
  corvo_warnings(${prog})
  _corvo_pch(${prog} _test ${name} ${M_TEST_DEPS} ${M_TEST_MAIN})
  foreach(t ${tests})
    get_filename_component(tn ${t} NAME_WE)
    _corvo_test_filter(filter ${t})
    add_test(NAME ${tn} COMMAND ${prog} --gtest_filter=${filter})
    # A file whose run skipped a test (and failed none) ends with 77, which
    # CTest shows as skipped (platform/testing/main/Salida.h). Not a pattern on
    # GoogleTest's "[  SKIPPED ]": CTest lets a matching pattern override a failure.
    # The time limit only stops a test that hangs: the account window's file
    # took over 300 s under the sanitizers on a machine loaded to eight times
    # its processors, so the limit is the end-to-end groups' one.
    set_tests_properties(${tn} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORVO_SKIP_EXIT_CODE=77"
      SKIP_RETURN_CODE 77
      TIMEOUT 3600)
  endforeach()
endfunction()

# The project folders a library may include: its own and those of every
# library it depends on, directly or not. Names that are not project libraries
# (Qt6::Widgets...) are left out.
function(_corvo_allowed_dirs out)
  _corvo_closure(linked ${ARGN})
  _corvo_dirs(dirs ${linked})
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# The folders of the project libraries among the given targets.
function(_corvo_dirs out)
  get_property(modules GLOBAL PROPERTY CORVO_MODULES)
  set(dirs "")
  foreach(m ${ARGN})
    if(m IN_LIST modules)
      get_property(d GLOBAL PROPERTY CORVO_DIR_${m})
      list(APPEND dirs ${d})
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# A program outside the folder libraries (a tool, a benchmark, the test
# main): built with the warning flags, its sources checked against the
# libraries it links.
function(corvo_program target)
  corvo_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY CORVO_PROGRAMS ${target})
endfunction()

# Called once, after every folder is added. Writes <build>/capas.txt, a line
# "file|folders it may include" for each source and header, and
# <build>/capas-deps.txt, a line "folder|folders its DEPS name" for each folder
# library (a NO_WIDGETS library adds "|no-widgets:" and what of the widget
# layer it reaches, Qt6::Widgets or platform/forms: nothing, as it should be),
# and registers the CTest check "capas" (cmake/CheckLayers.cmake) that reads
# them with the layer order of docs/ARCHITECTURE.md.
function(corvo_layering_test)
  get_property(modules GLOBAL PROPERTY CORVO_MODULES)
  get_property(programs GLOBAL PROPERTY CORVO_PROGRAMS)
  set(text "")
  foreach(m ${modules})
    get_property(deps GLOBAL PROPERTY CORVO_DEPS_${m})
    get_property(tdeps GLOBAL PROPERTY CORVO_TEST_DEPS_${m})
    get_property(tests GLOBAL PROPERTY CORVO_TESTS_${m})
    get_target_property(srcs ${m} SOURCES)
    _corvo_allowed_dirs(lib ${m} ${deps})
    _corvo_allowed_dirs(tallowed ${m} ${deps} ${tdeps})
    string(REPLACE ";" "," lib "${lib}")
    string(REPLACE ";" "," tallowed "${tallowed}")
    foreach(f ${srcs})
      string(APPEND text "${f}|${lib}\n")
    endforeach()
    foreach(f ${tests})
      string(APPEND text "${f}|${tallowed}\n")
    endforeach()
  endforeach()
  foreach(p ${programs})
    get_target_property(srcs ${p} SOURCES)
    get_target_property(dir ${p} SOURCE_DIR)
    get_target_property(libs ${p} LINK_LIBRARIES)
    _corvo_allowed_dirs(allowed ${libs})
    string(REPLACE ";" "," allowed "${allowed}")
    foreach(f ${srcs})
      if(NOT IS_ABSOLUTE ${f})
        set(f ${dir}/${f})
      endif()
      string(APPEND text "${f}|${allowed}\n")
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/capas.txt "${text}")
  # Each folder library and the folders of the project libraries it names in DEPS.
  set(text "")
  foreach(m ${modules})
    get_property(dir GLOBAL PROPERTY CORVO_DIR_${m})
    get_property(deps GLOBAL PROPERTY CORVO_DEPS_${m})
    _corvo_dirs(dirs ${deps})
    string(REPLACE ";" "," dirs "${dirs}")
    get_property(sin GLOBAL PROPERTY CORVO_NO_WIDGETS_${m})
    if(sin)
      _corvo_closure(linked ${deps})
      set(widgets "")
      foreach(l ${linked})
        get_property(d GLOBAL PROPERTY CORVO_DIR_${l})
        if(l STREQUAL "Qt6::Widgets" OR d STREQUAL "platform/forms")
          list(APPEND widgets ${l})
        endif()
      endforeach()
      string(REPLACE ";" "," widgets "${widgets}")
      string(APPEND text "${dir}|${dirs}|no-widgets:${widgets}\n")
    else()
      string(APPEND text "${dir}|${dirs}\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/capas-deps.txt "${text}")
  add_test(NAME capas COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DCAPAS=${CMAKE_BINARY_DIR}/capas.txt
                                -DDEPS=${CMAKE_BINARY_DIR}/capas-deps.txt
                                -DORDEN=${CMAKE_SOURCE_DIR}/docs/ARCHITECTURE.md
                                -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
