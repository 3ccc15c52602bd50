pv_bench(timezones_bench LINKS leveling_refraction SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timezones_bench.cpp)
