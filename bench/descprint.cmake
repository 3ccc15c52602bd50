pv_bench(descprint_bench LINKS datasheet store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/descprint_bench.cpp)
target_compile_definitions(descprint_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
