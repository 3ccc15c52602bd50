pv_bench(projectedit_bench LINKS projectedit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/projectedit_bench.cpp)
target_compile_definitions(projectedit_bench PRIVATE PV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
