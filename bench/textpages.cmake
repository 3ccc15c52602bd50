pv_bench(textpages_bench LINKS platform SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/textpages_bench.cpp)
