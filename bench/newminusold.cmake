pv_bench(newminusold_bench LINKS leveling_products SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/newminusold_bench.cpp)
