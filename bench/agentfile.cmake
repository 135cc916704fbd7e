zoetrians_bench(bench_agentfile
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/agentfile_bench.cpp
  LIBS agentfile)
