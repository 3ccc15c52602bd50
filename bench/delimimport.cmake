pv_bench(delimimport_bench LINKS geodesy store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/delimimport_bench.cpp)
target_compile_definitions(delimimport_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
