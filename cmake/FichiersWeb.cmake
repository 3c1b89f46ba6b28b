# Run with cmake -P at build time:
#   -DLISTE=<the list of declared web files> -DSOURCES=<wwwroot of the sources>
#   -DDESTINATION=<wwwroot beside the programs> -DSORTIE=<generated .cpp>
# Writes the declarations of the delivered web files, each with the MD5
# digest of its file (empty when the file is not written yet), and copies
# every file present to its served name under DESTINATION.

file(STRINGS ${LISTE} lignes)
set(declarations "")
set(manquants 0)
foreach(ligne IN LISTS lignes)
  string(STRIP "${ligne}" ligne)
  if(ligne STREQUAL "" OR ligne MATCHES "^#")
    continue()
  endif()
  separate_arguments(parties UNIX_COMMAND "${ligne}")
  list(GET parties 0 chemin)
  list(LENGTH parties n)
  set(servi "${chemin}")
  if(n GREATER 1)
    list(GET parties 1 version)
    if(chemin MATCHES "^(.*)(\\.[^./]*)$")
      set(servi "${CMAKE_MATCH_1}-${version}${CMAKE_MATCH_2}")
    else()
      set(servi "${chemin}-${version}")
    endif()
  endif()
  set(empreinte "")
  if(EXISTS ${SOURCES}/${chemin})
    file(MD5 ${SOURCES}/${chemin} empreinte)
    string(TOLOWER "${empreinte}" empreinte)
    configure_file(${SOURCES}/${chemin} ${DESTINATION}/${servi} COPYONLY)
  else()
    math(EXPR manquants "${manquants} + 1")
  endif()
  string(APPEND declarations "    {\"${chemin}\", \"${servi}\", \"${empreinte}\"},\n")
endforeach()

set(texte "// Generated at build time from http/door/KelHttpDeclarationFichierjs.liste and wwwroot/.
#include \"http/door/KelHttpDeclarationFichierjs.h\"

const DeclarationFichierjs DeclarationsFichiersjs[] = {
${declarations}};
const size_t NombreDeclarationsFichiersjs = sizeof DeclarationsFichiersjs / sizeof DeclarationsFichiersjs[0];
")
# Rewritten only when it changes, so that nothing is rebuilt for nothing.
if(EXISTS ${SORTIE})
  file(READ ${SORTIE} ancien)
else()
  set(ancien "")
endif()
if(NOT ancien STREQUAL texte)
  file(WRITE ${SORTIE} "${texte}")
endif()
