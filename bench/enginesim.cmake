# The sample engine: cost of a request and of a world tick.
zoetrians_bench(bench_enginesim
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/enginesim_bench.cpp
  LIBS simengine)
