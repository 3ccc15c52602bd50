pv_bench(maintenance_bench LINKS store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/maintenance_bench.cpp)
