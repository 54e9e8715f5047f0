# cmake -DLUPDATE=... -DTS=catalogue.ts -DSOURCES=list-file -DROOT=source-dir -DWORK=dir
#       -DFROM=ru_RU -DTO=en -P CheckTranslations.cmake
# Brings a copy of the catalogue up to date with the sources and fails when any text of
# it is untranslated: a text new in the sources, or one still marked unfinished. FROM and
# TO are the languages of the source texts and of the catalogue.
get_filename_component(name ${TS} NAME)
set(copy ${WORK}/checked-${name})
configure_file(${TS} ${copy} COPYONLY)
execute_process(
  COMMAND ${LUPDATE} -silent -locations none -source-language ${FROM} -target-language ${TO}
          -I ${ROOT} @${SOURCES} -ts ${copy}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${rc}):\n${out}${err}")
endif()
file(READ ${copy} text)
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*<translation type=\"unfinished\"" open "${text}")
list(LENGTH open count)
if(count GREATER 0)
  set(list "")
  foreach(entry IN LISTS open)
    string(REGEX REPLACE "^<source>([^<]*)</source>.*$" "\\1" source "${entry}")
    string(APPEND list "  ${source}\n")
  endforeach()
  message(FATAL_ERROR "${name}: ${count} text(s) without a translation:\n${list}"
          "Run scripts/update-translations.sh and translate them in translations/${name} "
          "(Qt Linguist, or by hand: fill <translation> and drop type=\"unfinished\").")
endif()
