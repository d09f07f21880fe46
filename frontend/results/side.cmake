# The file kinds a chart is saved as, which the chart commands name.
target_link_libraries(kv_results PUBLIC kv_charts_core)
# Printing and saving charts and the 3-D load plot (QPrinter, SVG).
target_link_libraries(kv_results_gui PUBLIC Qt6::Svg Qt6::PrintSupport)
