pv_bench(webimport_bench LINKS datasheet store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/webimport_bench.cpp)
target_compile_definitions(webimport_bench PRIVATE PV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
