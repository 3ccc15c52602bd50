pv_bench(lvlrenumber_bench LINKS leveling_editors SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lvlrenumber_bench.cpp)
