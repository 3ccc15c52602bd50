pv_bench(rawtranslate_bench LINKS leveling_translate SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rawtranslate_bench.cpp)
