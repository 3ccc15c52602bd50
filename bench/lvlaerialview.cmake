pv_bench(lvlaerialview_bench LINKS lumbrate_web SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lvlaerialview_bench.cpp)
target_compile_definitions(lvlaerialview_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
