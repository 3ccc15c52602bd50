pv_bench(desctext_bench LINKS desctext SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/desctext_bench.cpp)
