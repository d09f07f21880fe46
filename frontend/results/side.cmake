# Printing and saving charts and the 3-D load plot (QPrinter, SVG).
target_link_libraries(kv_results_gui PUBLIC Qt6::Svg Qt6::PrintSupport)
