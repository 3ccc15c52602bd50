pv_bench(descsearch_bench LINKS desctext SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/descsearch_bench.cpp)
