# Lays out a program folder into a fresh directory and checks that what the
# user is pointed to is there.
file(REMOVE_RECURSE ${DIST})
execute_process(COMMAND ${CMAKE_COMMAND} -DDIST=${DIST} -DASSETS=${ASSETS} -DBINARY=${BINARY} -DMKDB=${MKDB}
                        -P ${LAYOUT} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The program folder could not be laid out")
endif()
foreach(f README.md szamla szamla.lrf szamla_en.lrf mktetwork.dbf szamla_fp_5_0_0_2018_utf8.db)
  if(NOT EXISTS ${DIST}/${f})
    message(FATAL_ERROR "${f} is missing from the program folder")
  endif()
endforeach()
file(REMOVE_RECURSE ${DIST})
