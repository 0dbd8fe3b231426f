# cmake -DSRC=<project root> -DCAPAS=<build>/capas.txt -DDEPS=<build>/capas-deps.txt
#       -DORDEN=<project root>/docs/ARCHITECTURE.md -P CheckLayers.cmake
#
# Every line of CAPAS is "file|folders it may include" (comma-separated): the
# folders of the libraries it is built with, directly or through another
# library. Each "folder/File.h" include must name the file's own folder or one
# of those.
#
# Every line of DEPS is "folder|folders its DEPS name", and for a library that
# must stay free of widgets "|no-widgets:" and what of the widget layer it
# links (Qt6::Widgets, platform/forms), which must be nothing. ORDEN holds the layer
# order in a block that opens with ```capas: one line a layer, top first,
# folders separated by spaces. Each folder library must stand in it, and each
# of its DEPS on a lower line.
#
# Every SQLite connection of the program is opened by Conexion::abrir
# (platform/db/Conexion.h), which keeps the code a file brings from running:
# no other source of a library or program calls sqlite3_open (the tests, their
# shared headers and the benchmarks open files as another program would).
#
# The check lists every offence and fails.
cmake_minimum_required(VERSION 3.25)

# Splits a line "name|a,b,c" into name and the list a;b;c.
macro(partir line name list)
  string(REPLACE "|" ";" _parts "${line}")
  list(GET _parts 0 ${name})
  list(LENGTH _parts _n)
  set(${list} "")
  if(_n GREATER 1)
    list(GET _parts 1 ${list})
    string(REPLACE "," ";" ${list} "${${list}}")
  endif()
endmacro()

file(STRINGS ${CAPAS} lines)
set(faltas "")
foreach(line ${lines})
  partir("${line}" f allowed)
  if(NOT EXISTS ${f} OR IS_DIRECTORY ${f})
    continue()
  endif()
  file(RELATIVE_PATH rel ${SRC} ${f})
  get_filename_component(own ${rel} DIRECTORY)
  file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"/]+\"")
  foreach(inc ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)/[^\"/]+\".*$" "\\1" target "${inc}")
    if(NOT target STREQUAL own AND NOT target IN_LIST allowed)
      list(APPEND faltas "${rel}: ${inc}  (not among the libraries it is built with)")
    endif()
  endforeach()
  if(NOT rel MATCHES "(^bench/|_test\\.cpp$|Prueba\\.h$|^platform/db/Conexion\\.)")
    file(STRINGS ${f} aperturas REGEX "sqlite3_open")
    if(aperturas)
      list(APPEND faltas "${rel}: opens an SQLite connection itself (Conexion::abrir, platform/db/Conexion.h, is the one way)")
    endif()
  endif()
endforeach()

# The layer order: the rank of each folder, 0 at the top.
file(READ ${ORDEN} orden)
string(REGEX MATCH "\n```capas[ \t]*\n[^`]*" block "${orden}")
string(REGEX REPLACE "^\n```capas[ \t]*\n" "" block "${block}")
string(REPLACE "\n" ";" orden_lines "${block}")
set(rank 0)
set(listed "")
foreach(line IN LISTS orden_lines)
  string(REGEX MATCHALL "[^ \t]+" folders "${line}")
  if(NOT folders)
    continue()
  endif()
  foreach(folder ${folders})
    string(REGEX REPLACE "/$" "" folder "${folder}")
    set(rank_${folder} ${rank})
    list(APPEND listed ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
if(NOT listed)
  list(APPEND faltas "${ORDEN}: no layer order (a block opened with ```capas)")
endif()

file(STRINGS ${DEPS} dep_lines)
set(libraries "")
foreach(line ${dep_lines})
  partir("${line}" folder deps)
  if(line MATCHES "\\|no-widgets:([^|]+)$")
    list(APPEND faltas "${folder}: a library without widgets, but its DEPS bring ${CMAKE_MATCH_1}")
  endif()
  list(APPEND libraries ${folder})
  if(NOT DEFINED rank_${folder})
    list(APPEND faltas "${folder}: not in the layer order of docs/ARCHITECTURE.md")
    continue()
  endif()
  foreach(dep ${deps})
    if(DEFINED rank_${dep} AND rank_${dep} LESS_EQUAL rank_${folder})
      list(APPEND faltas "${folder}: depends on ${dep}, which is not below it in the layer order")
    endif()
  endforeach()
endforeach()
foreach(folder ${listed})
  if(NOT folder IN_LIST libraries)
    list(APPEND faltas "${folder}: in the layer order of docs/ARCHITECTURE.md, but no folder library")
  endif()
endforeach()

if(faltas)
  list(JOIN faltas "\n" texto)
  message(FATAL_ERROR "Includes, dependencies and connections that break the layering:\n${texto}")
endif()
