pv_bench(datasheetreader_bench LINKS datasheet store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/datasheetreader_bench.cpp)
target_compile_definitions(datasheetreader_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
