# corvo_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...])
#
# One static library per folder: every *.cpp of the folder except *_test.cpp.
# Every *_test.cpp becomes its own test executable, linked with the folder's
# library, its TEST_DEPS and the shared test main (QApplication + GoogleTest),
# registered with CTest and run under the offscreen platform.
function(corvo_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB qrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(REMOVE_ITEM srcs ${tests} "")
  add_library(${name} STATIC ${srcs} ${hdrs} ${qrcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  foreach(t ${tests})
    get_filename_component(tn ${t} NAME_WE)
    add_executable(${tn} ${t})
    set_target_properties(${tn} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVO_TEST_DIR})
    target_link_libraries(${tn} PRIVATE ${name} ${M_TEST_DEPS} corvo_test_main)
    add_test(NAME ${tn} COMMAND ${tn})
    set_tests_properties(${tn} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()
