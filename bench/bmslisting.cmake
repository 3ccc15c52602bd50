pv_bench(bmslisting_bench LINKS leveling_products SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bmslisting_bench.cpp)
