pv_bench(abstractsections_bench LINKS leveling_build SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/abstractsections_bench.cpp)
