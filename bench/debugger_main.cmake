# The debugger's main window: the agent tree's first fill and churn against
# reading the reply alone, RefreshAll against its bare requests, and fast
# drive against the bare "dbg: tock".
if(TARGET debugger_ui AND TARGET engineserverprocess)
  zoetrians_bench(bench_debugger_main
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/debugger_main_bench.cpp
    LIBS debugger_ui engineserverprocess)
  add_dependencies(bench_debugger_main enginesim)
endif()
