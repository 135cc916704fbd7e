# Script tools: AnalyseText (check and colour) on generated scripts against
# the sample game's syntax, beside a plain split-and-copy floor.
zoetrians_bench(bench_script
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_bench.cpp
  LIBS script)
add_dependencies(bench_script sample_game_syntax)
target_compile_definitions(bench_script PRIVATE ZOETRIANS_SAMPLE_GAME_DIR="${ZOETRIANS_GAME_DIR}")
