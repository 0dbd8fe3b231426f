# corvo_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...] [TEST_HEADERS <files>...]
#               [TEST_MAIN <target>])
#
# One static library per folder: every *.cpp of the folder except *_test.cpp.
# Every *_test.cpp becomes its own test executable, linked with the folder's
# library, its TEST_DEPS and the shared test main (QApplication + GoogleTest),
# registered with CTest and run under the offscreen platform. TEST_HEADERS
# names the folder's headers that only its tests include (shared test rigs).
# TEST_MAIN replaces the shared test main (corvo_test_main_core: no widgets).
#
# The include style is "folder/File.h" from the project root, so every folder
# could name any other: corvo_layering_test() adds a CTest check that a
# folder's files include only their own folder and the folders their library
# depends on (directly or through another library; tests also their TEST_DEPS).
# The project's warning flags; every library, test, tool and benchmark is
# built with them, and the build prints no warning.
function(corvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(corvo_module name)
  cmake_parse_arguments(M "" "TEST_MAIN" "DEPS;TEST_DEPS;TEST_HEADERS" ${ARGN})
  if(NOT M_TEST_MAIN)
    set(M_TEST_MAIN corvo_test_main)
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
  foreach(t ${tests})
    get_filename_component(tn ${t} NAME_WE)
    add_executable(${tn} ${t})
    set_target_properties(${tn} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVO_TEST_DIR})
    target_link_libraries(${tn} PRIVATE ${name} ${M_TEST_DEPS} ${M_TEST_MAIN})
    corvo_warnings(${tn})
    add_test(NAME ${tn} COMMAND ${tn})
    set_tests_properties(${tn} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()

# The project folders a library may include: its own and those of every
# library it depends on, directly or not. Names that are not project libraries
# (Qt6::Widgets...) are left out.
function(_corvo_allowed_dirs out)
  get_property(modules GLOBAL PROPERTY CORVO_MODULES)
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending dep)
    if(dep IN_LIST seen OR NOT dep IN_LIST modules)
      continue()
    endif()
    list(APPEND seen ${dep})
    get_property(more GLOBAL PROPERTY CORVO_DEPS_${dep})
    list(APPEND pending ${more})
  endwhile()
  set(dirs "")
  foreach(m ${seen})
    get_property(d GLOBAL PROPERTY CORVO_DIR_${m})
    list(APPEND dirs ${d})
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
# "file|folders it may include" for each source and header, and registers the
# CTest check "capas" (cmake/CheckLayers.cmake) that reads it.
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
  add_test(NAME capas COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DCAPAS=${CMAKE_BINARY_DIR}/capas.txt
                                -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
