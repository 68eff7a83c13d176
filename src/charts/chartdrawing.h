#pragma once

// A chart laid out on a surface of a given size and painted with any QPainter:
// the window, an image, a PDF or SVG file, a printed page. Lengths are pixels of
// the surface; fonts are given in pixels too, so a chart looks the same on every
// device. The palette reads for the colour-blind (Okabe and Ito's colours) and
// each series also has its own dash pattern and marker, for black-and-white print.

#include "chart.h"
#include "chartaxis.h"

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace charts {

// The colour of series `index` (the palette repeats after seven).
QColor seriesColor(int index);

class ChartDrawing
{
public:
    ChartDrawing(Chart chart, QSizeF size);

    // Where the values are drawn, inside the axes.
    QRectF plotArea() const { return m_plot; }

    // The line of series `index` (a chart of lines): a new subpath after each gap.
    QPainterPath linePath(int index) const;
    // Where each category's caption is drawn: the captions skipped for want of room are not.
    QList<int> shownCategories() const;
    // True when the captions along the bottom are turned to fit.
    bool categoriesTurned() const { return m_turned; }

    // Paints the chart with its top left corner at the painter's origin.
    void paint(QPainter &painter) const;

    // What a tooltip says of the point under `at` (a line's point or a bar near
    // it): the series, the category and the value with its unit; empty when none.
    QString toolTipAt(QPointF at) const;

private:
    struct Legend
    {
        QList<QRectF> items; // one per series
        qreal height = 0;
    };

    void layOut();
    qreal valueAxisWidth(const AxisScale &scale, const QString &title) const;
    void layOutCategories(qreal span, qreal available);
    Legend layOutLegend(qreal width) const;
    QPointF pointOf(int series, int category) const; // a line chart's point
    QRectF barOf(int series, int category) const;    // a bar chart's bar
    qreal valuePosition(const AxisScale &scale, double value) const;
    double categoryCentre(int category) const;

    void paintValueAxis(QPainter &painter, const AxisScale &scale, bool right) const;
    void paintCategoryAxis(QPainter &painter) const;
    void paintLines(QPainter &painter) const;
    void paintBars(QPainter &painter) const;
    void paintLegend(QPainter &painter) const;

    Chart m_chart;
    QSizeF m_size;
    QFont m_titleFont;
    QFont m_labelFont;
    QRectF m_titleRect;
    QRectF m_plot;
    AxisScale m_scale;      // the values: upwards for lines, to the right for bars
    AxisScale m_rightScale; // lines on the right axis
    bool m_hasRight = false;
    Legend m_legend;
    qreal m_categoryLabelSpan = 0; // the room the category captions take beside the plot
    qreal m_categoryStride = 1;    // every how many categories a caption is shown
    bool m_turned = false;
    QStringList m_categoryLabels; // as drawn: elided where they would not fit
};

// Paints the chart into `target` of the painter's coordinates, laid out for a
// surface `scale` times smaller than the target (a larger scale makes fonts and
// lines larger in proportion).
void paintChart(const Chart &chart, QPainter &painter, const QRectF &target, qreal scale = 1);

// The scale for an image of `size` pixels: 1 up to about 1000×700, larger for
// larger images, so that the text keeps its proportion to the drawing.
qreal imageScale(QSizeF size);

} // namespace charts
