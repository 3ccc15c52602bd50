pv_bench(photorename_bench LINKS gpsmap store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/photorename_bench.cpp)
