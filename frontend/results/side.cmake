# Printing and saving charts (QPrinter, SVG).
target_link_libraries(kv_studio PUBLIC Qt6::Svg Qt6::PrintSupport)
