pv_bench(datasheetexport_bench LINKS datasheet store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/datasheetexport_bench.cpp)
target_compile_definitions(datasheetexport_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
