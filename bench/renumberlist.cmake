pv_bench(renumberlist_bench LINKS projectedit SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/renumberlist_bench.cpp)
