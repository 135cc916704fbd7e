# cmake -DBUILD=... -DROOT=... -DPREFIX=/usr -P InstallTree.cmake: installs
# the build into ROOT afresh, as DESTDIR=ROOT cmake --install BUILD
# --prefix PREFIX does.
file(REMOVE_RECURSE ${ROOT})
set(ENV{DESTDIR} ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} into ${ROOT} failed")
endif()
