# Checks that the help document holds the sections of the guide.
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
message(STATUS "ayuda: todas las secciones")
