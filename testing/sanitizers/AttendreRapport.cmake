# Runs a program that makes a fault on purpose and fails unless the
# sanitizer reported it: its output holds RAPPORT, the name of the function
# FONCTION with the file and line of the source (SOURCE:line), and a frame
# of the Qt library the fault was made under (the handler runs in Qt's
# event loop).
#   cmake -DPROGRAMME=... -DCAS=... -DRAPPORT=... -DFONCTION=... -DSOURCE=... -P AttendreRapport.cmake
execute_process(COMMAND ${PROGRAMME} ${CAS} OUTPUT_VARIABLE sortie ERROR_VARIABLE sortie RESULT_VARIABLE statut)
set(manque "")
foreach(attendu "${RAPPORT}" "${FONCTION}" "libQt6Core.so")
  string(FIND "${sortie}" "${attendu}" position)
  if(position EQUAL -1)
    string(APPEND manque " '${attendu}'")
  endif()
endforeach()
if(NOT sortie MATCHES "${SOURCE}:[0-9]+")
  string(APPEND manque " '${SOURCE}:<line>' (no debug information?)")
endif()
if(statut EQUAL 0)
  string(APPEND manque " (the program ended with status 0)")
endif()
if(manque)
  message(FATAL_ERROR "${PROGRAMME} ${CAS}: the report lacks${manque}; it printed:\n${sortie}")
endif()
message(STATUS "${PROGRAMME} ${CAS}: reported as expected")
