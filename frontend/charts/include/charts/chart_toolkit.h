#pragma once
// What every chart of the program is printed and saved with: a chart drawn into a
// rectangle of any paint device (printer page, PDF, image), the charts of the
// time-development page at the panes of GETPANES, and a chart written as SVG or as
// a bitmap through a temporary file that replaces the target only when complete.
#include <string>
#include <vector>

#include <QRectF>

#include "kvabi/birnel.h"

class QChart;
class QPaintDevice;
class QPainter;
class QWidget;

namespace charts {

// Draws the chart as it is shown into `target` of the painter.
void RenderChart(QPainter& painter, QChart* chart, const QRectF& target);

// Prints one chart over the whole page of the device; false when the print could
// not start or failed.
bool PrintChart(QPaintDevice& device, QChart* chart);

// Prints the charts in order at panes 0, 1, 2, ... of GETPANES over the page (margin
// 0.05, aspect ratio 1.618); a legend widget, when given, is painted at (5, 5).
// False when the print could not start or failed.
bool PrintChartPanes(QPaintDevice& device, const std::vector<QChart*>& charts, QWidget* legend,
                     kvabi::GETPANES_fn* getPanes);

// Writes the chart by the extension of the name (".svg" or ".bmp", compared
// exactly); returns the message to show, empty when the file was written.
std::string SaveChart(QChart* chart, const std::string& fileName);

}  // namespace charts
