pv_bench(changessns_bench LINKS leveling_build SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/changessns_bench.cpp)
