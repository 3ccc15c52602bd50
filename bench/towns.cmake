pv_bench(towns_bench LINKS webtools SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/towns_bench.cpp)
target_compile_definitions(towns_bench PRIVATE PV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
