pv_bench(webtools_bench LINKS webtools SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/webtools_bench.cpp)
target_compile_definitions(webtools_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/"
                                                  PV_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
