# catalogue-check against msgfmt --check on the same 200,000 strings.
zoetrians_bench(bench_catalogue
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue_bench.cpp
  LIBS catalogue)
# The benchmark runs the program that sits beside it in build/bin.
add_dependencies(bench_catalogue catalogue-check)
