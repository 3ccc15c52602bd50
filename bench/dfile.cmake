pv_bench(dfile_bench LINKS exchange store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dfile_bench.cpp)
target_compile_definitions(dfile_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
