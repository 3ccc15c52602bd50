pv_bench(projectedit_bench LINKS projectedit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/projectedit_bench.cpp)
