# cmake -DSCDOC=scdoc -DSOURCE=NAME.1.scd -DPAGE=NAME.1 -P ManPage.cmake:
# writes the man page PAGE from its scdoc source and PAGE.gz beside it.
# Without SCDOC: compresses SOURCE into PAGE (the change log).
# gzip -n: no name or time in the header, so that the same source gives the
# same bytes.
if(SCDOC)
  execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${PAGE} RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE ${PAGE})
    message(FATAL_ERROR "scdoc could not read ${SOURCE}")
  endif()
  set(plain ${PAGE})
  set(compressed ${PAGE}.gz)
else()
  set(plain ${SOURCE})
  set(compressed ${PAGE})
endif()
execute_process(COMMAND gzip -9n -c ${plain} OUTPUT_FILE ${compressed} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${compressed})
  message(FATAL_ERROR "gzip could not compress ${plain}")
endif()
