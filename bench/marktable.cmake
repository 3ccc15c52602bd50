pv_bench(marktable_bench LINKS leveling_common exchange store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/marktable_bench.cpp)
target_compile_definitions(marktable_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
