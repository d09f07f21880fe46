/*
 * Draws the selected variables as line charts on one landscape PostScript page.
 * writePostScriptPlot sorts the lines into graphs, gives each a pane, and draws axes, curves,
 * comparison columns, observations, marker year and legend in that order. A Frame holds the
 * mapping from data to points that the drawing helpers share. Everything goes to one stream, where
 * colour, dash and clip settings last until changed, so the order of output matters; the text is
 * saved only when the page is complete.
 */
#include "morvix/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "birnel/panes.h"
#include "flib/file_save.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "morvix/nice_interval.h"
#include "morvix/observations.h"

namespace morvix {
namespace {

constexpr float kPageWidth = 842.0f;   // A4 landscape, points
constexpr float kPageHeight = 595.0f;
constexpr float kTitleHeight = 30.0f;
constexpr int kMaxGraphs = 16;
// Also bounds the index into the line thicknesses and into the colour blocks, which are read as
// nine entries wide.
constexpr int kMaxLinesPerGraph = 9;

// The fonts the page writes text in, re-encoded to Windows-1252: the bytes 0xA0 to
// 0xFF as in Latin-1, 0x80 to 0x9F its own letters ("€", "„", "“", "–", "…"), and
// "'", "-" and "`" as ASCII prints them, not as the quoteright, minus and quoteleft of
// ISOLatin1Encoding, on which the vector is built.
constexpr const char* kWindows1252Prolog = R"(%%BeginProlog
/Windows1252Encoding ISOLatin1Encoding 256 array copy
dup 39 /quotesingle put dup 45 /hyphen put dup 96 /grave put
128 [/Euro /.notdef /quotesinglbase /florin /quotedblbase /ellipsis /dagger /daggerdbl
 /circumflex /perthousand /Scaron /guilsinglleft /OE /.notdef /Zcaron /.notdef
 /.notdef /quoteleft /quoteright /quotedblleft /quotedblright /bullet /endash /emdash
 /tilde /trademark /scaron /guilsinglright /oe /.notdef /zcaron /Ydieresis]
{ 3 copy put pop 1 add } forall pop def
/reencode { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
 /Encoding Windows1252Encoding def currentdict end definefont pop } def
/Helvetica-1252 /Helvetica reencode
/Helvetica-Bold-1252 /Helvetica-Bold reencode
%%EndProlog
)";

// A PostScript string of Windows-1252 bytes; bytes above ASCII as octal escapes, so
// that the file itself stays plain ASCII.
std::string psText(const std::string& text) {
  // Parentheses and backslashes are escaped because they delimit or escape a string: "a(b" becomes
  // "(a\(b)". Control characters turn into blanks, and the byte 0x80 is written as "\200".
  std::string out = "(";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte == 127) {
      out += ' ';
    } else if (byte > 127) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + ")";
}

// The title for the header comment: one line, whatever the text holds.
std::string commentText(std::string text) {
  // A line break in the title would end the comment and put the rest of the title into the
  // program.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

std::string num(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", x);
  return buffer;
}

std::string label(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", x);
  return buffer;
}

// Maps data coordinates into one pane (PostScript y upwards).
struct Frame {
  // xmax must exceed xmin and ymax must exceed ymin, since both mappings divide by the difference.
  // With x0 100, width 200 and years 1990 to 2000, 1995 lands at 200. Values outside the range are
  // not held back; the clip cuts them off.
  float x0, y0, width, height;  // lower left corner and size, points
  float xmin, xmax, ymin, ymax;
  float px(double x) const { return x0 + static_cast<float>((x - xmin) / (xmax - xmin)) * width; }
  float py(double y) const { return y0 + static_cast<float>((y - ymin) / (ymax - ymin)) * height; }
};

std::string name(const kvabi::VarInfoRecord& info) { return kvabi::fromFixed(info.name, sizeof info.name); }

void drawAxes(std::ostream& ps, const Frame& f, int yIntervals) {
  ps << "0 setgray 0.5 setlinewidth [] 0 setdash\n";
  ps << num(f.x0) << ' ' << num(f.y0) << ' ' << num(f.width) << ' ' << num(f.height) << " rectstroke\n";
  ps << "/Helvetica-1252 findfont 7 scalefont setfont\n";
  // Keeps the divisor below at 1 or more and the number of labels bounded, whatever the table
  // holds.
  yIntervals = std::clamp(yIntervals, 1, 20);
  for (int i = 0; i <= yIntervals; ++i) {
    const double y = f.ymin + (f.ymax - f.ymin) * i / yIntervals;
    const float py = f.py(y);
    ps << num(f.x0 - 3) << ' ' << num(py) << " moveto 3 0 rlineto stroke\n";
    // The string's own width is measured by PostScript and stepped back, so labels end at the
    // axis; the year labels step back half of it and are centred.
    ps << num(f.x0 - 4) << ' ' << num(py - 2) << " moveto " << psText(label(y))
       << " dup stringwidth pop neg 0 rmoveto show\n";
  }
  // Years 1990 to 2001 give 2.2, hence a step of 2.5 and ticks from 1990 to 2000. The first tick
  // is the first multiple not below xmin, and the small allowance in the loop keeps a last tick
  // that rounding pushed just past xmax.
  const double step = niceStep((f.xmax - f.xmin) / 5.0);
  for (double x = std::ceil(f.xmin / step) * step; x <= f.xmax + 1e-6; x += step) {
    const float px = f.px(x);
    ps << num(px) << ' ' << num(f.y0) << " moveto 0 -3 rlineto stroke\n";
    ps << num(px) << ' ' << num(f.y0 - 11) << " moveto " << psText(label(x))
       << " dup stringwidth pop 2 div neg 0 rmoveto show\n";
  }
}

void polyline(std::ostream& ps, const Frame& f, const std::vector<std::pair<double, double>>& points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    ps << num(f.px(x)) << ' ' << num(f.py(y)) << (first ? " moveto\n" : " lineto\n");
    first = false;
  }
  if (!points.empty()) ps << "stroke\n";
}

// The yearly points of one variable as the charts draw them: years skipped,
// optional running sums over the integration period.
std::vector<std::pair<double, double>> runPoints(const PlotRequest& r, const PlotLine& line) {
  std::vector<std::pair<double, double>> points;
  double sum = 0;
  // Counts years from 1, skipped ones included: with 2 years skipped the first point is the third
  // year.
  std::int32_t counter = 1;
  for (std::size_t k = 0; k < r.times.size(); ++k, ++counter) {
    if (counter <= r.yearsSkipped) continue;
    double value = r.results.at(line.variable, static_cast<std::int32_t>(k));
    if (line.integrate) {
      // Skipped years never enter the sum, but they do count towards the period: with 2 skipped
      // and a period of 5, the first sum covers years 3 to 5.
      sum += value;
      value = sum;
      // Reset only after the value was taken, so the period's last year still shows the full sum.
      // A period of 0 lets the sum run to the end.
      if (r.integrationYears > 0 && counter % r.integrationYears == 0) sum = 0;
    }
    points.emplace_back(r.times[k], value);
  }
  return points;
}

}  // namespace

void writePostScriptPlot(const PlotRequest& r) {
  // Graphs in ascending order, each with at most nine lines.
  std::map<std::int32_t, std::vector<PlotLine>> graphs;
  for (const PlotLine& line : r.lines) {
    // Unknown variables are skipped before their graph is created, so a graph in the map has at
    // least one line; the use of its front line below depends on that.
    if (line.variable < 1 || line.variable > static_cast<std::int32_t>(r.varTable.size())) continue;
    auto& g = graphs[line.graph];
    // Lines beyond the ninth are left out, as are the graphs with the highest numbers beyond
    // kMaxGraphs.
    if (static_cast<int>(g.size()) < kMaxLinesPerGraph) g.push_back(line);
  }
  while (static_cast<int>(graphs.size()) > kMaxGraphs) graphs.erase(std::prev(graphs.end()));

  std::vector<ComparisonFile> comparisons;
  for (const std::string& file : r.comparisonFiles) {
    ComparisonFile c;
    // A comparison file that cannot be opened is passed over and the plot goes on without it.
    if (readComparisonFile(file, c)) comparisons.push_back(std::move(c));
  }

  std::ostringstream ps;
  ps << "%!PS-Adobe-3.0\n%%Title: " << commentText(r.title)
     << "\n%%BoundingBox: 0 0 595 842\n%%Orientation: Landscape\n%%Pages: 1\n%%EndComments\n";
  ps << kWindows1252Prolog;
  // The sheet stays portrait, 595 by 842, and the drawing is turned: after this line x runs along
  // the long side and y upwards from the long edge.
  ps << "%%Page: 1 1\n90 rotate 0 -595 translate\n";
  ps << "/Helvetica-Bold-1252 findfont 11 scalefont setfont 20 " << num(kPageHeight - 20) << " moveto "
     << psText(r.title) << " show\n";

  const birnel::PaneLayout layout = birnel::layoutPanes(static_cast<std::int32_t>(graphs.size()), kPageWidth,
                                                        kPageHeight - kTitleHeight, 0.08f, 1.618f);
  int pane = 0;
  for (const auto& [graph, lines] : graphs) {
    // The first line of a graph sets the value axis and its number of intervals for all lines in
    // it.
    const kvabi::VarInfoRecord& first = r.varTable[static_cast<std::size_t>(lines.front().variable - 1)];
    Frame f{};
    f.x0 = layout.left[static_cast<std::size_t>(pane)] + 20.0f;  // room for the value labels
    f.width = std::max(layout.paneWidth - 20.0f, 1.0f);
    f.height = std::max(layout.paneHeight - 24.0f, 1.0f);     // room for year labels and legend
    // The layout counts downwards from below the title, at 595 - 30 = 565 points, while PostScript
    // counts upwards; the 12 points leave room for the year labels.
    f.y0 = (kPageHeight - kTitleHeight) - layout.lower[static_cast<std::size_t>(pane)] + 12.0f;
    f.xmin = r.begin;
    f.xmax = r.end > r.begin ? r.end : r.begin + 1.0f;
    f.ymin = first.axisMin;
    f.ymax = first.axisMax;
    // Without a usable range the axis is built around its lower bound: 10 gives 9 to 11, and 0
    // gives 0 to 1. This keeps the divisor in Frame above zero.
    if (!(f.ymax > f.ymin)) {
      const Interval i = niceInterval(f.ymin, f.ymin);
      f.ymin = i.lower;
      f.ymax = i.upper;
    }
    // Drawn before the clip is set, because ticks and labels lie outside the frame.
    drawAxes(ps, f, first.intervals);

    ps << "gsave newpath " << num(f.x0) << ' ' << num(f.y0) << ' ' << num(f.width) << ' ' << num(f.height)
       << " rectclip\n";
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const PlotLine& line = lines[k];
      // The colours lie in three blocks of nine, one for each component: the green of the third
      // line is at 1 * 9 + 2 = 11.
      const auto colour = [&](int c) { return num(std::clamp(r.rgb[c * 9 + static_cast<int>(k)], 0, 255) / 255.0); };
      ps << colour(0) << ' ' << colour(1) << ' ' << colour(2) << " setrgbcolor "
         << num(std::max(r.lineThickness[k], 0.1f)) << " setlinewidth [] 0 setdash\n";
      polyline(ps, f, runPoints(r, line));

      const std::string varName = name(r.varTable[static_cast<std::size_t>(line.variable - 1)]);
      // Comparison curves keep the colour of their variable and differ from the model's curve by
      // the dashes.
      ps << "[4 3] 0 setdash\n";
      for (const ComparisonFile& c : comparisons) {
        for (std::size_t col = 0; col < c.columns.size(); ++col) {
          // Columns are matched by exact variable name, not by position, so the files may hold
          // other variables in another order.
          if (c.columns[col] != varName) continue;
          std::vector<std::pair<double, double>> points;
          for (std::size_t row = 0; row < c.years.size(); ++row)
            if (col < c.values[row].size()) points.emplace_back(c.years[row], c.values[row][col]);
          polyline(ps, f, points);
        }
      }
      // Back to solid lines, otherwise the observation circles and bars would be dashed too.
      ps << "[] 0 setdash\n";

      const std::size_t def = static_cast<std::size_t>(line.variable - 1);
      // Definitions are found by variable number, and bit 0 of inUse switches one on. The size
      // test also covers a request without definitions.
      if (def < r.obsDefs.size() && (r.obsDefs[def].inUse & 1)) {
        const ObservationSet set = readObservations(birnel::referenceOfRecord(r.obsDefs[def]), 800);
        for (const Observation& o : set.observations) {
          const float x = f.px(o.year), y = f.py(o.value);
          ps << "newpath " << num(x) << ' ' << num(y) << " 2 0 360 arc stroke\n";
          if (o.sd > 0)
            ps << num(x) << ' ' << num(f.py(o.value - o.sd)) << " moveto " << num(x) << ' '
               << num(f.py(o.value + o.sd)) << " lineto stroke\n";
        }
      }
    }
    // A marker on or outside the edge of the frame is not drawn.
    if (r.markerYear > f.xmin && r.markerYear < f.xmax)
      ps << "0.4 0.4 0.8 setrgbcolor 0.5 setlinewidth " << num(f.px(r.markerYear)) << ' ' << num(f.y0)
         << " moveto 0 " << num(f.height) << " rlineto stroke\n";
    // Lifts the clip, which would otherwise hide the legend above the frame and everything in the
    // next pane.
    ps << "grestore\n";

    ps << "/Helvetica-1252 findfont 7 scalefont setfont\n";
    float legendX = f.x0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const kvabi::VarInfoRecord& info = r.varTable[static_cast<std::size_t>(lines[k].variable - 1)];
      const auto colour = [&](int c) { return num(std::clamp(r.rgb[c * 9 + static_cast<int>(k)], 0, 255) / 255.0); };
      ps << colour(0) << ' ' << colour(1) << ' ' << colour(2) << " setrgbcolor " << num(legendX) << ' '
         << num(f.y0 + f.height + 3) << " moveto "
         << psText(kvabi::fromFixed(info.description, sizeof info.description)) << " show\n";
      // Each entry gets an equal share of the width: three lines in 300 points start 100 apart.
      legendX += f.width / static_cast<float>(lines.size());
    }
    ++pane;
  }
  ps << "showpage\n%%EOF\n";
  // A failed save is thrown, and MONPLOT's guard takes it from there.
  if (const flib::SaveResult saved = flib::saveFile(r.fileName, ps.str()); !saved.saved())
    kvabi::fail("cannot write plot file " + saved.describe(r.fileName));
}

}  // namespace morvix
