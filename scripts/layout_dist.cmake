# Lays out the program folder. Program files are brought up to date on
# every build; the user's data (the database, the logo) is made or copied
# only when it is missing and never overwritten.
file(MAKE_DIRECTORY ${DIST})
file(COPY ${BINARY} DESTINATION ${DIST})

# The about box, the invoice footers and the VAT-limit message send the
# user to README.md in the program folder.
if(EXISTS ${ASSETS}/../README.md)
  file(COPY ${ASSETS}/../README.md DESTINATION ${DIST})
endif()

if(EXISTS ${ASSETS}/templates)
  file(GLOB _t ${ASSETS}/templates/*.lrf)
  file(COPY ${_t} DESTINATION ${DIST})
endif()
if(EXISTS ${ASSETS}/scripts)
  file(GLOB _s ${ASSETS}/scripts/*.sh)
  file(COPY ${_s} DESTINATION ${DIST}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
if(EXISTS ${ASSETS}/schemas)
  # The tax authority's schemas, against which the exports are checked.
  file(GLOB _x ${ASSETS}/schemas/*.xsd)
  file(COPY ${_x} DESTINATION ${DIST})
endif()
if(EXISTS ${ASSETS}/sounds)
  file(GLOB _w ${ASSETS}/sounds/*.wav)
  file(COPY ${_w} DESTINATION ${DIST}/hangok)
endif()
if(EXISTS ${ASSETS}/pictures)
  file(GLOB _p ${ASSETS}/pictures/hatterkep*.jpg)
  file(COPY ${_p} DESTINATION ${DIST})
  if(NOT EXISTS ${DIST}/logo.jpg AND EXISTS ${ASSETS}/pictures/logo.jpg)
    file(COPY ${ASSETS}/pictures/logo.jpg DESTINATION ${DIST})
  endif()
endif()

if(NOT EXISTS ${DIST}/szamla_fp_5_0_0_2018_utf8.db)
  execute_process(COMMAND ${MKDB} ${DIST}/szamla_fp_5_0_0_2018_utf8.db RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "The database could not be created in ${DIST}")
  endif()
endif()

# The invoice-line work file lies beside the program; made when missing.
if(NOT EXISTS ${DIST}/mktetwork.dbf)
  execute_process(COMMAND ${MKDB} --mktetwork ${DIST}/mktetwork.dbf RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "The work file mktetwork.dbf could not be created in ${DIST}")
  endif()
endif()
