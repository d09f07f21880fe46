/*
 * Draws the tab's two charts from the result tables of the vegetation object: occurrence
 * probability by species, by group or as an average, and one of two diversity indices per year. A
 * redraw empties a fixed set of series and fills those it needs, so nothing of an earlier view
 * stays behind. Both draws return at once unless the state says that the object has been run. The
 * property "inLegend" on a series decides, together with its points, whether the text legend of
 * the occurrence chart lists it.
 */
#include "vegui/vegetation_charts.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QSlider>
#include <QValueAxis>

#include <algorithm>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "veg/species_selection.h"
#include "widgets/radio_group.h"
#include "widgets/studio_dialogs.h"
#include "vegui/veg_options_dialog.h"
#include "vegui/vegetation_host.h"
#include "vegui/vegetation_page.h"
#include "vegui/vegetation_state.h"

namespace veg {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The site's title as the run read it: the site file's bytes, decoded as that file is.
QString siteTitleOf(const CKorvelp& model) {
  // Without a parameter list there is no encoding to ask for, and the bytes are read as UTF-8.
  const TextEncoding encoding = model.ParamList ? model.ParamList->Encoding() : TextEncoding::Utf8;
  return q(DecodeText(model.SiteTitle, encoding)).trimmed();
}

}  // namespace

VegetationCharts::VegetationCharts(VegetationPage& page, VegetationState& state, VegetationHost& host,
                                   studio::StudioDialogs& dialogs)
    : page_(page), state_(state), host_(host), dialogs_(dialogs) {}

// The box must be enabled as well as checked, and the object must hold a comparison. Both charts
// and the year markers ask here, so they agree on whether dashed lines are due.
bool VegetationCharts::comparisonShown() const {
  return state_.VegModel && state_.VegModel->HasComparison() && page_.CheckBoxShowCompVeg->isEnabled() && page_.CheckBoxShowCompVeg->isChecked();
}

void VegetationCharts::FitLeftAxis(QChart* chart, QValueAxis* axis, double fallbackMax) {
  double low = 0.0, high = 0.0;
  bool any = false;
  for (QAbstractSeries* abstract : chart->series()) {
    // The cast is not checked, so a chart passed in may hold line series only.
    auto* series = static_cast<QLineSeries*>(abstract);
    for (const QPointF& p : series->points()) {
      // The first point sets both bounds. Otherwise the starting zeros would take part and pull
      // the range down to 0.
      low = any ? std::min(low, p.y()) : p.y();
      high = any ? std::max(high, p.y()) : p.y();
      any = true;
    }
  }
  if (!any) {
    axis->setRange(0.0, fallbackMax);
    return;
  }
  // Five percent of the spread is added at both ends, but the axis does not go below zero. Points
  // from 0.2 to 0.6 give 0.18 to 0.62; points from 0.01 to 0.51 give 0 to 0.535.
  const double pad = (high - low) * 0.05;
  axis->setRange(std::max(0.0, low - pad), high + pad);
}

void VegetationCharts::UpdateCoverLegend() {
  QStringList entries;
  for (QAbstractSeries* abstract : page_.ChartVEG->chart()->series()) {
    auto* series = qobject_cast<QLineSeries*>(abstract);
    // The points count as well as the property: a group whose probability is zero in every year
    // has no points and gets no entry.
    if (!series || !series->property("inLegend").toBool() || series->points().isEmpty()) continue;
    const bool dashed = series->pen().style() == Qt::DashLine;
    // The name is escaped before its spaces are replaced, or the ampersand of "&nbsp;" would be
    // escaped too. The arg call with three values fills the places in one pass, so a "%1" within a
    // name stays as it is.
    entries << QString("<span style=\"color:%1\">%2</span>&nbsp;%3")
                   .arg(series->pen().color().name(), dashed ? "&#9472; &#9472;" : "&#9473;&#9473;&#9473;",
                        series->name().toHtmlEscaped().replace(' ', "&nbsp;"));
  }
  page_.LegendVEG->setText(entries.join("&nbsp;&nbsp; "));
  page_.LegendVEG->setVisible(!entries.isEmpty());
}

void VegetationCharts::DrawOccurrenceCharts() {
  if (!state_.VegModel || !state_.ObjectRun) return;
  QChart* chart = page_.ChartVEG->chart();
  const CVEG& v = *state_.VegModel;
  const int c = page_.RadioGroupSpecCov->ItemIndex();
  // The whole set is emptied, because this view may use fewer series than the last one. A run line
  // and its comparison share a colour and differ by the dashes.
  for (int i = 0; i < VegetationPage::kSpeciesSeries; ++i) {
    for (QLineSeries* s : {page_.SpeciesSeries[i], page_.SpeciesCompSeries[i]}) {
      s->clear();
      ShowInLegend(chart, s, false);
    }
    SetSeriesPen(page_.SpeciesSeries[i], SeriesColour(i), 2, Qt::SolidLine);
    SetSeriesPen(page_.SpeciesCompSeries[i], SeriesColour(i), 2, Qt::DashLine);
  }
  QFont axisFont = page_.VegY->titleFont();
  axisFont.setPointSize(12);
  page_.VegY->setTitleFont(axisFont);
  page_.VegX->setTitleFont(axisFont);
  chart->setTitle(QString());
  page_.VegY->setTitleText(c == 0 ? "Ocurrance Probability" : "Average Ocurrance Probability");
  page_.VegX->setRange(v.FirstYear, v.LastYear);
  const bool compare = comparisonShown();
  const VegComparison& comparison = v.Comparison();
  auto fillComparison = [&](QLineSeries* series, const QString& name, const std::vector<double>& values) {
    series->setName(name + "(comparison)");
    ShowInLegend(chart, series, true);
    QList<QPointF> points;
    // Rows are matched by position, so the first comparison value is drawn at this run's first
    // year. The shorter side ends the line: 50 years against 30 values gives 30 points.
    for (int r = 0; r < v.Years() && r < static_cast<int>(values.size()); ++r)
      points.append(QPointF(v.FirstYear + r, values[static_cast<std::size_t>(r)]));
    // Replacing the points in one call makes the chart update once instead of once per point.
    series->replace(points);
  };

  bool more = false;
  if (c == 0) {
    QString title = siteTitleOf(*host_.Model());
    // more is set by the call and tells whether species were left out; the title and the axis
    // check below use it.
    const std::vector<int> drawn = v.SpeciesToDraw(VegetationPage::kSpeciesSeries, more);
    for (std::size_t m = 0; m < drawn.size(); ++m) {
      const int s = drawn[m];
      QLineSeries* series = page_.SpeciesSeries[m];
      const std::string& fileName = v.SpeciesNames[static_cast<std::size_t>(s)];
      series->setName(q(DisplayName(fileName)));
      ShowInLegend(chart, series, true);
      QList<QPointF> points;
      for (int r = 0; r < v.Years(); ++r) points.append(QPointF(v.FirstYear + r, v.Prob(r, s)));
      series->replace(points);
      // The search uses the name from the species file, not the display name. Without a match k is
      // -1 and no dashed line is drawn.
      const int k = compare ? v.FindCompSpecies(fileName) : -1;
      if (k >= 0) fillComparison(page_.SpeciesCompSeries[m], series->name(), comparison.species[static_cast<std::size_t>(k)].byYear);
    }
    if (more) title += "<br>; shown are the most important 30 species only !";  // a second line
    chart->setTitle(title);
  } else if (c == 1) {
    const std::vector<int> groups = v.GroupSlots();
    for (std::size_t m = 0; m < groups.size() && m < static_cast<std::size_t>(VegetationPage::kSpeciesSeries); ++m) {
      // m counts the series in use, while j is the group's slot in the object's tables; the two
      // need not be equal.
      const int j = groups[m];
      QLineSeries* series = page_.SpeciesSeries[m];
      const QString name = q(v.GroupName(j));
      series->setName(QString("%1(%2)").arg(name).arg(v.GroupSize[static_cast<std::size_t>(j)]));
      ShowInLegend(chart, series, true);
      QList<QPointF> points;
      // Years without a positive value are left out, so the line joins the years on either side.
      // The species view above draws zeros as well.
      for (int r = 0; r < v.Years(); ++r)
        if (v.GroupProb(r, j) > 0.0) points.append(QPointF(v.FirstYear + r, v.GroupProb(r, j)));
      series->replace(points);
      const int k = compare ? v.FindCompGroup(name.toStdString()) : -1;
      if (k >= 0) fillComparison(page_.SpeciesCompSeries[m], name, comparison.groups[static_cast<std::size_t>(k)].byYear);
    }
  } else {
    QLineSeries* series = page_.SpeciesSeries[0];
    series->setName("Average Occurrence Probability");
    ShowInLegend(chart, series, true);
    QList<QPointF> points;
    for (int r = 0; r < v.Years(); ++r)
      if (v.AverageProbByYear[static_cast<std::size_t>(r)] > 0.0)
        points.append(QPointF(v.FirstYear + r, v.AverageProbByYear[static_cast<std::size_t>(r)]));
    series->replace(points);
  }
  // Fitted after the points are in, because the range is taken from them, and left alone while a
  // fixed range is set.
  if (!VegAxisFixed) FitLeftAxis(chart, page_.VegY, 1.0);
  // Very low curves, with a top of 0.0005 for instance, get the range 0 to 1. The axis then counts
  // as fixed and the options dialog shows the same limits, so later draws keep this range until
  // Automatic is accepted there.
  if (!more && page_.VegY->max() < 0.001) {
    VegAxisFixed = true;
    page_.VegY->setRange(0.0, 1.0);
    page_.FormVegOptions->SetAxisSettings(false, 1.0, 0.0);
  }
  UpdateCoverLegend();
}

void VegetationCharts::ClearDiversitySeries() {
  QChart* chart = page_.ChartDiversity->chart();
  for (QLineSeries* s : page_.DiversitySeries) {
    s->clear();
    ShowInLegend(chart, s, false);
  }
  page_.RefYearMarker->clear();
  ShowInLegend(chart, page_.RefYearMarker, false);
  // The legend entry of this marker is not touched here; the run handler hides it itself.
  page_.CompRefYearMarker->clear();
}

void VegetationCharts::DrawDiversityCharts() {
  if (!state_.VegModel || !state_.ObjectRun) return;
  const CVEG& v = *state_.VegModel;
  QChart* chart = page_.ChartDiversity->chart();
  chart->setTitle(QString());
  QFont axisFont = page_.DivY->titleFont();
  axisFont.setPointSize(12);
  page_.DivY->setTitleFont(axisFont);
  page_.DivX->setTitleFont(axisFont);
  ClearDiversitySeries();
  page_.DivY->setRange(0.0, 1.0);
  page_.DivX->setRange(v.FirstYear, v.LastYear);
  const int d = page_.RadioGroupDivIndex->ItemIndex();
  const bool hsi = d == 1;
  QLineSeries* series = page_.DiversitySeries[0];
  series->setName(hsi ? "Habitat Suitability Index" : "Bray-Curtis Index");
  // The track bar sets the reference year, which is used for the Bray-Curtis index and not for the
  // other one.
  page_.TrackBarDivIndex->setEnabled(!hsi);
  const int used = hsi ? v.HsiCount : v.BrayCurtisCount;
  const QString site = siteTitleOf(*host_.Model());
  // A count of zero replaces the site title by the warning; the series below is filled either way.
  chart->setTitle(used > 0 ? QString("%1; Number of species used: %2").arg(site).arg(used)
                           : QString("NO SPECIES ABOVE OCCURENCE TRESHOLD!!"));
  ShowInLegend(chart, series, true);
  const std::vector<double>& values = hsi ? v.HabitatSuitabilityByYear : v.BrayCurtisByYear;
  QList<QPointF> points;
  for (int r = 0; r < v.Years(); ++r) points.append(QPointF(v.FirstYear + r, values[static_cast<std::size_t>(r)]));
  series->replace(points);

  if (comparisonShown()) {
    if (!v.SelectionMatchesComparison()) {
      dialogs_.ShowMessage(
          "No comparison possible for diversity indices: lists with used species do not match !!");
      page_.CheckBoxShowCompVeg->setChecked(false);  // its handler redraws both charts without the comparison
      // The handler has finished its redraw when setChecked returns, reference year marker
      // included, so there is nothing left to draw here. It finds the box unchecked and does not
      // come back to this branch.
      return;
    }
    QLineSeries* comparison = page_.DiversitySeries[1];
    comparison->setName(hsi ? "Habitat Suitability Index (comparison)" : "Bray-Curtis Index (comparison)");
    SetSeriesPen(comparison, QColor(0, 128, 128), 2, Qt::DashLine);
    const std::vector<double>& compared =
        hsi ? v.Comparison().habitatSuitability : v.Comparison().brayCurtis;
    QList<QPointF> comparedPoints;
    for (int r = 0; r < v.Years() && r < static_cast<int>(compared.size()); ++r)
      comparedPoints.append(QPointF(v.FirstYear + r, compared[static_cast<std::size_t>(r)]));
    comparison->replace(comparedPoints);
    ShowInLegend(chart, comparison, true);
  }
  if (!hsi) DrawRefYearMarkers();
}

void VegetationCharts::DrawRefYearMarkers() {
  page_.RefYearMarker->clear();
  const int p = page_.TrackBarDivIndex->value();
  // Two points with the same x make an upright line: for 1995 they are (1995, 0) and (1995, 1).
  page_.RefYearMarker->append(p, 0.0);
  page_.RefYearMarker->append(p, 1.0);
  page_.RefYearMarker->setVisible(true);
  if (comparisonShown()) {
    page_.CompRefYearMarker->clear();
    // The comparison has its own reference year, so its marker may stand elsewhere than the track
    // bar.
    const int year = state_.VegModel->Comparison().refYear;
    page_.CompRefYearMarker->append(year, 0.0);
    page_.CompRefYearMarker->append(year, 1.0);
    // Labelled like the run's own line, with the track bar's year.
    page_.CompRefYearMarker->setPointLabelsFormat(QString::number(p));
    page_.CompRefYearMarker->setPointLabelsVisible(true);
  }
}

void VegetationCharts::TrackBarDivIndexChange(int position) {
  if (!state_.VegModel || !state_.ObjectRun) return;
  // The object counts the reference year from the start of the bar: position 1995 on a bar
  // starting at 1980 gives 15. The indices must be computed again before the redraw, which only
  // reads them.
  state_.VegModel->RefYearOffset = position - page_.TrackBarDivIndex->minimum();
  state_.VegModel->ComputeIndices();
  DrawDiversityCharts();
}

void VegetationCharts::RadioGroupDivIndexClick() {
  // Hidden first, because the redraw shows the marker again for the Bray-Curtis index only.
  page_.RefYearMarker->setVisible(false);
  DrawDiversityCharts();
}

void VegetationCharts::CheckBoxShowCompVegClick() {
  DrawOccurrenceCharts();
  DrawDiversityCharts();
}

}  // namespace veg
