# vesk-lsp: from a didChange of a 2,000-line script to its publishDiagnostics
# written, against AnalyseText of the same text in the same run.
zoetrians_bench(bench_lsp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lsp_bench.cpp
  LIBS lsp_server)
add_dependencies(bench_lsp sample_game_syntax)
target_compile_definitions(bench_lsp PRIVATE ZOETRIANS_SAMPLE_GAME_DIR="${ZOETRIANS_GAME_DIR}")
