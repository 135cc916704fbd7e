# Console-path throughput against the sample engine.
if(TARGET zoengine AND TARGET engineserverprocess)
  zoetrians_bench(bench_console
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_bench.cpp
    LIBS zoengine engine engineserverprocess)
  add_dependencies(bench_console enginesim)
endif()
