# The translation keys that the program's sources look up with a literal,
# Traduire("Key"), written as a C++ list of strings (one per line) that the
# start-up hands to the translation unit: the translation file must hold
# every one of them.
#
# varento_cles_traduction(<target>) adds the generated list to a target;
# the file is written again whenever a source changes, and replaced only
# when the list itself changed. The same file run as a script
# (cmake -DRACINE=... -DSORTIE=... -P ClesTraduction.cmake) writes it.

set(VARENTO_DOSSIERS_TRADUITS foundation widgets link base tables http pages app)

if(CMAKE_SCRIPT_MODE_FILE)
  set(cles "")
  foreach(dossier ${VARENTO_DOSSIERS_TRADUITS})
    file(GLOB_RECURSE sources ${RACINE}/${dossier}/*.cpp ${RACINE}/${dossier}/*.h)
    foreach(source ${sources})
      if(source MATCHES "_test\\.cpp$" OR source MATCHES "/fuzz/")
        continue()
      endif()
      file(READ ${source} texte)
      string(REGEX MATCHALL "Traduire[ \t\r\n]*\\([ \t\r\n]*\"[^\"\\\\]*\"" appels "${texte}")
      foreach(appel ${appels})
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\"$" "\\1" cle "${appel}")
        list(APPEND cles "${cle}")
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES cles)
  list(SORT cles)
  set(contenu "// Generated from the sources at build time: do not edit.\n")
  foreach(cle ${cles})
    string(APPEND contenu "\"${cle}\",\n")
  endforeach()
  file(WRITE ${SORTIE}.tmp "${contenu}")
  file(COPY_FILE ${SORTIE}.tmp ${SORTIE} ONLY_IF_DIFFERENT)
  file(REMOVE ${SORTIE}.tmp)
  return()
endif()

function(varento_cles_traduction target)
  set(sortie ${CMAKE_BINARY_DIR}/genere/ClesTraduction.inc)
  set(sources "")
  foreach(dossier ${VARENTO_DOSSIERS_TRADUITS})
    file(GLOB_RECURSE trouves CONFIGURE_DEPENDS ${VARENTO_RACINE}/${dossier}/*.cpp ${VARENTO_RACINE}/${dossier}/*.h)
    list(APPEND sources ${trouves})
  endforeach()
  add_custom_command(
    OUTPUT ${sortie}
    COMMAND ${CMAKE_COMMAND} -DRACINE=${VARENTO_RACINE} -DSORTIE=${sortie}
            -P ${VARENTO_RACINE}/cmake/ClesTraduction.cmake
    DEPENDS ${sources} ${VARENTO_RACINE}/cmake/ClesTraduction.cmake
    COMMENT "Translation keys of the sources"
    VERBATIM)
  target_sources(${target} PRIVATE ${sortie})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/genere)
endfunction()
