# The 3-D load plot is saved as SVG.
target_link_libraries(kv_studio PUBLIC Qt6::Svg)
