pv_bench(statistics_bench LINKS leveling_products SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/statistics_bench.cpp)
