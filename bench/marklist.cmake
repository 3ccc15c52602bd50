pv_bench(marklist_bench LINKS description_ui desctext_ui store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/marklist_bench.cpp)
