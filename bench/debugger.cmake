# Watch windows: colouring and showing a 2,000-line script in the source
# view, and RefreshAll over five watch windows against the bare requests.
zoetrians_bench(bench_debugger
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/debugger_bench.cpp
  LIBS debugger_ui engineserver simengine)
add_dependencies(bench_debugger sample_game_syntax)
target_compile_definitions(bench_debugger PRIVATE ZOETRIANS_SAMPLE_GAME_DIR="${ZOETRIANS_GAME_DIR}")
