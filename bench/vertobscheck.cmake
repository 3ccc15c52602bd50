pv_bench(vertobscheck_bench LINKS leveling_check SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vertobscheck_bench.cpp)
target_compile_definitions(vertobscheck_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
