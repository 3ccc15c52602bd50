pv_bench(renumberlist_bench LINKS filetools SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/renumberlist_bench.cpp)
