pv_bench(abstract_bench LINKS leveling_build SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/abstract_bench.cpp)
