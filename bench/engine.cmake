# The engine link's round trip against floors of the same machine.
zoetrians_bench(bench_engine
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
  LIBS engine enginehost)
