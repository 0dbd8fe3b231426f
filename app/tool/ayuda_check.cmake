# Checks the help document's text layer, as search and copy read it: it holds
# the sections of the guide, every line of it once (a line at the foot of a
# page is not written again, out of sight, on the next one), and folder names
# written with "/".
execute_process(COMMAND pdftotext -layout ${PDF} - OUTPUT_VARIABLE texto RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pdftotext no pudo leer ${PDF}")
endif()
foreach(seccion "Inicio del programa" "Las secciones" "Una venta" "Recibos y devoluciones"
                "La planilla de caja" "Impresoras" "Respaldos")
  string(FIND "${texto}" "${seccion}" pos)
  if(pos EQUAL -1)
    message(FATAL_ERROR "falta la sección: ${seccion}")
  endif()
endforeach()

string(FIND "${texto}" "\\" pos)
if(NOT pos EQUAL -1)
  string(SUBSTRING "${texto}" ${pos} 40 cerca)
  message(FATAL_ERROR "una barra invertida en el texto: ${cerca}")
endif()

# One line per list element: the characters that a list would read are
# written as others first.
string(REPLACE ";" "<pc>" texto "${texto}")
string(REPLACE "[" "<ca>" texto "${texto}")
string(REPLACE "]" "<cc>" texto "${texto}")
string(REPLACE "\f" "\n" texto "${texto}")
string(REPLACE "\n" ";" lineas "${texto}")
set(vistas "")
foreach(linea IN LISTS lineas)
  string(STRIP "${linea}" linea)
  string(LENGTH "${linea}" largo)
  if(largo LESS 12)
    continue()
  endif()
  list(FIND vistas "${linea}" ya)
  if(NOT ya EQUAL -1)
    message(FATAL_ERROR "una línea aparece dos veces en el texto: ${linea}")
  endif()
  list(APPEND vistas "${linea}")
endforeach()
message(STATUS "ayuda: todas las secciones, cada línea una vez")
