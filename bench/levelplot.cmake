pv_bench(levelplot_bench LINKS leveling_products_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/levelplot_bench.cpp)
