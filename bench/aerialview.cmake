pv_bench(aerialview_bench LINKS webtools gpsmap store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/aerialview_bench.cpp)
target_compile_definitions(aerialview_bench PRIVATE PV_BENCH_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/support/")
