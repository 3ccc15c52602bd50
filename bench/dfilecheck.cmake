pv_bench(dfilecheck_bench LINKS dfilecheck exchange store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dfilecheck_bench.cpp)
target_compile_definitions(dfilecheck_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
