#pragma once
// What the chart commands say while they print, and when a page awaits the click
// that chooses its chart.
namespace charts {

inline constexpr const char* kClickToPrint = "Click on the graph to print !";
inline constexpr const char* kTryingToPrint = "Trying to send graphics to currently selected printer....";
inline constexpr const char* kPrintFailed = "Print failed...";

}  // namespace charts
