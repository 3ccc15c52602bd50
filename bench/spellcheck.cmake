pv_bench(spellcheck_bench LINKS desctext SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/spellcheck_bench.cpp)
