pv_bench(plotwindow_bench LINKS gpsmap_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/plotwindow_bench.cpp)
