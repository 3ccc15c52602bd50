pv_bench(unified_bench LINKS exchange projectforms store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/unified_bench.cpp)
target_compile_definitions(unified_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
