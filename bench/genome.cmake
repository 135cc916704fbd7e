# dnacomp on two 10,000-gene genome files, against a plain byte comparison
# of the same files with cmp.
zoetrians_bench(bench_genome SOURCES ${CMAKE_CURRENT_LIST_DIR}/genome_bench.cpp LIBS genome testsupport)
target_compile_definitions(bench_genome PRIVATE DNACOMP_PATH="$<TARGET_FILE:dnacomp>")
add_dependencies(bench_genome dnacomp)
