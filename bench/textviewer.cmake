pv_bench(textviewer_bench LINKS filetools_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/textviewer_bench.cpp)
