/*
 * Lays out and paints a Chart. The constructor runs layOut once, which reserves room for the
 * title, the legend and the axes' captions. layOut also fixes the plot rectangle, the scales, the
 * caption stride and whether captions are turned, all kept in members. paint and toolTipAt only
 * read that state. They place things through categoryCentre, the middle of a category's band, and
 * valuePosition, a value's fraction of its scale. Series differ by colour, dash, marker and hatch,
 * each cycling by series index.
 */
#include "chartdrawing.h"

#include "common/numberformat.h"
#include "reports/reportrenderer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace charts {

namespace {

// All sizes here are in the drawing's own units. paintChart multiplies them by its scale.
constexpr qreal Margin = 12;
constexpr qreal Gap = 4;
constexpr qreal TickLength = 5;
constexpr qreal LineWidth = 2.5;
constexpr qreal MarkerRadius = 4;
// The width of the line or bar swatch drawn before each legend name.
constexpr qreal LegendSample = 36;
constexpr qreal BarShare = 0.7;       // of a category's band; the rest parts the bars
constexpr qreal Sin45 = 0.70710678;   // captions along the bottom are turned by 45° when they do not fit
constexpr qreal LongestCaption = 0.4; // of the chart's width: a bar's caption is cut beyond it
constexpr qreal TallestCaption = 0.4; // of the plot's and captions' height: the turned captions' share at most
constexpr qreal NearPoint = 12;       // how far from a point the cursor still names it
// layOut lowers this cap through stepsFitting when the plot is too narrow or too low.
constexpr int MostSteps = 6;          // between the ticks of a value axis

// Okabe and Ito's palette, which readers with any colour vision tell apart.
const std::array<QColor, 7> Palette{QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73),
                                    QColor(0xCC, 0x79, 0xA7), QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9),
                                    QColor(0x00, 0x00, 0x00)};
// In black and white the series differ by their dashes, markers and bar hatching.
const std::array<Qt::PenStyle, 5> Dashes{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
// The first bar series gets NoBrush and stays plain colour. paintBars skips its hatch fill, and in
// the legend that fill adds nothing.
const std::array<Qt::BrushStyle, 4> Hatches{Qt::NoBrush, Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern};
const QColor GridColour(0xDD, 0xDD, 0xDD);
const QColor TextColour(0x20, 0x20, 0x20);

// The reports' font, unhinted: text measured for the layout is as wide on every device.
QFont chartFont(int pixels, bool bold = false)
{
    QFont font = reports::sansFont(pixels, bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPen seriesPen(int index)
{
    // Colours cycle every 7 series and dashes every 5, so the same pair comes back only after 35
    // series. FlatCap ends each stroke exactly at its point.
    return {seriesColor(index), LineWidth, Dashes[std::size_t(index) % Dashes.size()], Qt::FlatCap, Qt::RoundJoin};
}

// The marker of series `index` around `centre`: circle, square, triangle, diamond, …
QPainterPath marker(int index, QPointF centre)
{
    const qreal r = MarkerRadius;
    QPainterPath path;
    // Shapes cycle by index % 5. The default case, index 4, is the triangle of case 2 turned
    // upside down.
    switch (index % 5) {
    case 0:
        path.addEllipse(centre, r, r);
        break;
    case 1:
        path.addRect(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
        break;
    case 2:
        path.moveTo(centre + QPointF(0, -r * 1.2));
        path.lineTo(centre + QPointF(r * 1.1, r * 0.8));
        path.lineTo(centre + QPointF(-r * 1.1, r * 0.8));
        path.closeSubpath();
        break;
    case 3:
        path.moveTo(centre + QPointF(0, -r * 1.3));
        path.lineTo(centre + QPointF(r * 1.3, 0));
        path.lineTo(centre + QPointF(0, r * 1.3));
        path.lineTo(centre + QPointF(-r * 1.3, 0));
        path.closeSubpath();
        break;
    default:
        path.moveTo(centre + QPointF(0, r * 1.2));
        path.lineTo(centre + QPointF(r * 1.1, -r * 0.8));
        path.lineTo(centre + QPointF(-r * 1.1, -r * 0.8));
        path.closeSubpath();
        break;
    }
    return path;
}

// 0 at scale.low and 1 at scale.high: with low 0 and high 8, the value 2 gives 0.25.
double fraction(const AxisScale &scale, double value)
{
    return (value - scale.low) / (scale.high - scale.low);
}

// The range of the values of the series that `take` picks, and whether they are all counts.
struct ValueRange
{
    // Both ends start at 0, so the range always holds zero, as niceScale would make it anyway.
    double low = 0;
    double high = 0;
    // counts stays true only while every series taken has Unit::Count. With no series taken it
    // also stays true, and scaleOf then asks for steps of at least 1.
    bool counts = true;
    // Whether take picked any series at all; layOut uses it to decide whether there is a right
    // axis.
    bool any = false;
};

template <typename Take>
ValueRange rangeOf(const QList<Series> &series, Take take)
{
    ValueRange range;
    for (const Series &s : series) {
        if (!take(s))
            continue;
        range.any = true;
        range.counts = range.counts && s.unit == Unit::Count;
        for (const std::optional<double> &v : s.values) {
            if (v) {
                range.low = std::min(range.low, *v);
                range.high = std::max(range.high, *v);
            }
        }
    }
    return range;
}

AxisScale scaleOf(const ValueRange &range, int maxSteps)
{
    return niceScale(range.low, range.high, maxSteps, range.counts ? 1 : 0);
}

qreal widestText(const QFontMetricsF &metrics, const QStringList &texts)
{
    qreal widest = 0;
    for (const QString &t : texts)
        widest = std::max(widest, metrics.horizontalAdvance(t));
    return widest;
}

// Every how many of `count` captions one is shown, when each needs `needed` and a category has `band`.
qreal strideFor(qreal needed, qreal band, qsizetype count)
{
    // Example: needed 30 and band 12 give ceil(2.5) = 3, so every third caption is shown.
    const qreal stride = std::ceil(needed / band);
    // When band is not positive, or the stride reaches count, the stride becomes count. Only the
    // first caption is then shown. A count of 0 is treated as 1.
    return band > 0 && stride < qreal(count) ? std::max<qreal>(1, stride) : qreal(std::max<qsizetype>(1, count));
}

// How many steps of `each` a value axis of `length` has room for.
int stepsFitting(qreal length, qreal each)
{
    // Example: length 100 and each 30 give 3 steps. The result is clamped to 1..MostSteps, and a
    // length that is not positive gives 1.
    return length > 0 ? std::clamp(int(length / each), 1, MostSteps) : 1;
}

QStringList tickLabels(const AxisScale &scale)
{
    QStringList labels;
    // The same decimals as ticks() rounds to, so each label writes exactly the tick's value.
    const int decimals = decimalsForStep(scale.step);
    for (double tick : scale.ticks())
        labels << numbers::decimal(tick, decimals);
    return labels;
}

} // namespace

QColor seriesColor(int index)
{
    return Palette[std::size_t(index) % Palette.size()];
}

ChartDrawing::ChartDrawing(Chart chart, QSizeF size) : m_chart(std::move(chart)), m_size(size)
{
    // The fonts must be set before layOut, since every measurement in it uses them.
    m_titleFont = chartFont(18, true);
    m_labelFont = chartFont(12);
    layOut();
}

qreal ChartDrawing::valueAxisWidth(const AxisScale &scale, const QString &title) const
{
    const QFontMetricsF metrics(m_labelFont);
    // The widest tick label, the tick and a gap, plus one line height and a gap for the turned
    // axis title when there is one.
    return widestText(metrics, tickLabels(scale)) + TickLength + Gap + (title.isEmpty() ? 0 : metrics.height() + Gap);
}

ChartDrawing::Legend ChartDrawing::layOutLegend(qreal width) const
{
    Legend legend;
    // With fewer than two series there is no legend. Its height stays 0, so layOut keeps the whole
    // area for the chart.
    if (m_chart.series.size() < 2)
        return legend;
    const QFontMetricsF metrics(m_labelFont);
    const qreal row = metrics.height() + Gap;
    qreal x = 0;
    qreal y = 0;
    for (const Series &s : m_chart.series) {
        // An item is never wider than the legend. A long name gets a row to itself and is elided
        // when painted.
        const qreal itemWidth = std::min(width, LegendSample + Gap + metrics.horizontalAdvance(s.name));
        // The first item of a row never wraps, even if it fills the row alone.
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            y += row;
        }
        legend.items << QRectF(x, y, itemWidth, metrics.height());
        x += itemWidth + 4 * Gap;
    }
    // Each row centred.
    for (qsizetype first = 0; first < legend.items.size();) {
        qsizetype end = first;
        qreal right = 0;
        // The items of a row share their top. This loop finds the row's end and its last right
        // edge, then shifts each item by half the room left over.
        while (end < legend.items.size() && legend.items[end].top() == legend.items[first].top())
            right = legend.items[end++].right();
        for (qsizetype i = first; i < end; ++i)
            legend.items[i].translate((width - right) / 2, 0);
        first = end;
    }
    // y is the top of the last row, so the legend's height is y plus one row.
    legend.height = y + row;
    return legend;
}

void ChartDrawing::layOutCategories(qreal span, qreal available)
{
    const QFontMetricsF metrics(m_labelFont);
    const qsizetype count = std::max<qsizetype>(1, m_chart.categories.size());
    // At least one category is counted, so a chart with no categories divides by 1, not by 0.
    const qreal band = span / qreal(count);
    const qreal lineHeight = metrics.height();
    m_categoryLabels = m_chart.categories;
    // Bars put their captions at the left, elided to available. The stride compares one line
    // height with the band's height.
    if (m_chart.type == ChartType::Bars) {
        // Captions beside the bars, one a band, as many as there is height for.
        for (QString &label : m_categoryLabels)
            label = metrics.elidedText(label, Qt::ElideRight, available);
        m_categoryStride = strideFor(lineHeight, band, count);
        m_categoryLabelSpan = std::min(available, widestText(metrics, m_categoryLabels));
        return;
    }
    const qreal widest = widestText(metrics, m_categoryLabels);
    // Example: widest 50, Gap 4 and band 40 give 58 > 40, so the captions are turned.
    m_turned = widest + 2 * Gap > band;
    if (!m_turned) {
        m_categoryStride = 1;
        m_categoryLabelSpan = lineHeight;
        return;
    }
    // Turned by 45°, a caption needs the width of a line divided by sin 45° from the next one.
    m_categoryStride = strideFor((lineHeight + Gap) / Sin45, band, count);
    // A caption is cut at available / sin 45°, so that its height when turned, length × sin 45°,
    // fits into available.
    const qreal longest = std::min(widest, available / Sin45);
    for (QString &label : m_categoryLabels)
        label = metrics.elidedText(label, Qt::ElideRight, longest);
    // The height a turned caption takes below the ticks: its length plus its line height, times
    // sin 45°.
    m_categoryLabelSpan = (longest + lineHeight) * Sin45;
}

void ChartDrawing::layOut()
{
    const QFontMetricsF title(m_titleFont);
    const QFontMetricsF label(m_labelFont);
    const qreal lineHeight = label.height();
    QRectF area(Margin, Margin, m_size.width() - 2 * Margin, m_size.height() - 2 * Margin);
    if (!m_chart.title.isEmpty()) {
        // A long title takes two lines at most.
        const qreal height =
            title.boundingRect(QRectF(0, 0, area.width(), 1e6), Qt::AlignCenter | Qt::TextWordWrap, m_chart.title)
                .height();
        // The wrapped title is cut at two line spacings, and the area's top moves below it.
        m_titleRect = QRectF(area.left(), area.top(), area.width(), std::min(height, 2 * title.lineSpacing()));
        area.setTop(m_titleRect.bottom() + 2 * Gap);
    }
    m_legend = layOutLegend(area.width());
    if (m_legend.height > 0) {
        for (QRectF &item : m_legend.items)
            item.translate(area.left(), area.bottom() - m_legend.height + Gap);
        area.setBottom(area.bottom() - m_legend.height - 2 * Gap);
    }

    if (m_chart.type == ChartType::Bars) {
        // Bars use one scale over all series, drawn along the bottom with valueTitle under it.
        const ValueRange range = rangeOf(m_chart.series, [](const Series &) { return true; });
        m_scale = scaleOf(range, MostSteps);
        // The room under the plot: tick, gap, one line of tick labels and, when present, a gap and
        // a line for the title.
        const qreal bottom = TickLength + Gap + lineHeight + (m_chart.valueTitle.isEmpty() ? 0 : Gap + lineHeight);
        m_plot = QRectF(area.left(), area.top(), area.width(), area.height() - bottom);
        // The captions at the left may take up to 40% of the width (LongestCaption).
        layOutCategories(m_plot.height(), area.width() * LongestCaption);
        // The values are written after the bars' ends: room for the longest on the right.
        qreal valueWidth = 0;
        for (const Series &s : m_chart.series) {
            for (const std::optional<double> &v : s.values)
                valueWidth = std::max(valueWidth, v ? label.horizontalAdvance(valueText(*v, s.unit)) : 0);
        }
        // Tick labels are centred on their ticks, so half of the last one reaches past the plot's
        // right end.
        const qreal lastTick = label.horizontalAdvance(tickLabels(m_scale).last()) / 2;
        m_plot.setLeft(area.left() + m_categoryLabelSpan + TickLength + Gap);
        // The right margin is the larger of that overhang and the widest value text plus a gap.
        m_plot.setRight(area.right() - std::max(lastTick, valueWidth + Gap));
        // A narrow plot has fewer ticks, so that their labels keep apart.
        const int fit = stepsFitting(m_plot.width(), widestText(label, tickLabels(m_scale)) + 4 * Gap);
        if (fit < MostSteps)
            m_scale = scaleOf(range, fit);
        return;
    }

    const ValueRange left = rangeOf(m_chart.series, [](const Series &s) { return !s.rightAxis; });
    const ValueRange right = rangeOf(m_chart.series, [](const Series &s) { return s.rightAxis; });
    m_hasRight = right.any;
    const auto makeScales = [&](int maxSteps) {
        m_scale = scaleOf(left, maxSteps);
        if (!m_hasRight)
            return;
        // The two axes share their ticks' heights: the same number of steps on both.
        m_rightScale = scaleOf(right, maxSteps);
        // Example: left 0 to 8 in steps of 2 has 4 steps, and right 0 to 30 in steps of 10 has 3.
        // The right high becomes 40, so both axes have four steps and their ticks line up.
        const int steps = int(std::lround((m_scale.high - m_scale.low) / m_scale.step));
        const int rightSteps = int(std::lround((m_rightScale.high - m_rightScale.low) / m_rightScale.step));
        if (rightSteps < steps)
            m_rightScale.high += (steps - rightSteps) * m_rightScale.step;
        else
            m_scale.high += (rightSteps - steps) * m_scale.step;
    };
    makeScales(MostSteps);
    const qreal leftWidth = valueAxisWidth(m_scale, m_chart.valueTitle);
    // Without a right axis only 2 gaps are kept on the right.
    const qreal rightWidth = m_hasRight ? valueAxisWidth(m_rightScale, m_chart.rightValueTitle) : 2 * Gap;
    // The top drops by half a line so the top tick label is not cut off. The height stays 0 until
    // setBottom below.
    m_plot = QRectF(area.left() + leftWidth, area.top() + lineHeight / 2, area.width() - leftWidth - rightWidth, 0);
    // Turned captions may take up to 40% of the area's height (TallestCaption).
    layOutCategories(m_plot.width(), area.height() * TallestCaption);
    if (m_turned) {
        // The first turned caption reaches left of its point: the plot moves right to keep it in.
        const qreal band = m_plot.width() / qreal(std::max<qsizetype>(1, m_chart.categories.size()));
        // At 45° a caption reaches as far left as it reaches down, m_categoryLabelSpan. The first
        // tick already stands half a band inside the plot.
        const qreal reach = m_categoryLabelSpan - band / 2;
        if (area.left() + reach > m_plot.left()) {
            m_plot.setLeft(area.left() + reach);
            // Laid out again because the narrower plot has a smaller band, which can change the
            // stride and the captions' cut.
            layOutCategories(m_plot.width(), area.height() * TallestCaption);
        }
    }
    const qreal below =
        TickLength + Gap + m_categoryLabelSpan + (m_chart.categoryTitle.isEmpty() ? 0 : Gap + lineHeight);
    // The bottom is known only now, once the captions' height has been settled.
    m_plot.setBottom(area.bottom() - below);
    // A low plot has fewer ticks, so that their labels keep apart.
    const int fit = stepsFitting(m_plot.height(), 1.5 * lineHeight);
    if (fit < MostSteps)
        makeScales(fit);
}

double ChartDrawing::categoryCentre(int category) const
{
    // Bars count categories down the plot's height, lines along its width. Example: width 400 and
    // 4 categories give a band of 100, so category 1 is centred at left + 150.
    const qreal band = (m_chart.type == ChartType::Bars ? m_plot.height() : m_plot.width())
                       / qreal(std::max<qsizetype>(1, m_chart.categories.size()));
    return (m_chart.type == ChartType::Bars ? m_plot.top() : m_plot.left()) + (category + 0.5) * band;
}

qreal ChartDrawing::valuePosition(const AxisScale &scale, double value) const
{
    // Bars grow to the right; line values rise, so their position is taken up from the bottom.
    if (m_chart.type == ChartType::Bars)
        return m_plot.left() + fraction(scale, value) * m_plot.width();
    return m_plot.bottom() - fraction(scale, value) * m_plot.height();
}

QPointF ChartDrawing::pointOf(int series, int category) const
{
    const Series &s = m_chart.series.at(series);
    // The value is dereferenced unchecked. linePath, paintLines and toolTipAt call this only for
    // present values.
    return {categoryCentre(category), valuePosition(s.rightAxis ? m_rightScale : m_scale, *s.values.at(category))};
}

QRectF ChartDrawing::barOf(int series, int category) const
{
    const qreal band = m_plot.height() / qreal(std::max<qsizetype>(1, m_chart.categories.size()));
    // The bars share 70% of the band equally and stack from its top. Example: band 40 and 2 series
    // give 28, so each bar is 14 thick, and series 0 starts 14 above the centre.
    const qreal thickness = band * BarShare / qreal(m_chart.series.size());
    const qreal top = categoryCentre(category) - band * BarShare / 2 + series * thickness;
    const qreal zero = valuePosition(m_scale, 0);
    // A missing value gives a bar of no length at zero.
    const qreal end = valuePosition(m_scale, m_chart.series.at(series).values.at(category).value_or(0));
    // min and max let a negative value's bar reach left of the zero line.
    return QRectF(QPointF(std::min(zero, end), top), QPointF(std::max(zero, end), top + thickness));
}

QPainterPath ChartDrawing::linePath(int index) const
{
    QPainterPath path;
    const Series &s = m_chart.series.at(index);
    bool drawing = false;
    // Stops at the shorter of the values and the categories.
    for (int c = 0; c < s.values.size() && c < m_chart.categories.size(); ++c) {
        // A missing value ends the stroke. The next present value starts a new subpath with
        // moveTo, so a gap shows as a break, not a drop to zero.
        if (!s.values[c]) {
            drawing = false;
            continue;
        }
        if (drawing)
            path.lineTo(pointOf(index, c));
        else
            path.moveTo(pointOf(index, c));
        drawing = true;
    }
    return path;
}

QList<int> ChartDrawing::shownCategories() const
{
    QList<int> shown;
    // The stride is a qreal; it is truncated to an int of at least 1.
    const int stride = std::max(1, int(m_categoryStride));
    for (int c = 0; c < m_chart.categories.size(); c += stride)
        shown << c;
    return shown;
}

void ChartDrawing::paint(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The whole m_size is filled white before anything else is drawn.
    painter.fillRect(QRectF(QPointF(0, 0), m_size), Qt::white);
    painter.setPen(TextColour);
    if (!m_chart.title.isEmpty()) {
        painter.setFont(m_titleFont);
        painter.drawText(m_titleRect, Qt::AlignCenter | Qt::TextWordWrap, m_chart.title);
    }
    // A surface too small for any plot shows its title alone.
    if (!m_plot.isValid()) {
        painter.restore();
        return;
    }
    painter.setFont(m_labelFont);
    // The left scale draws the grid; the right one adds only its ticks and labels.
    paintValueAxis(painter, m_scale, false);
    if (m_hasRight)
        paintValueAxis(painter, m_rightScale, true);
    paintCategoryAxis(painter);
    // The axes come first, so the bars and lines are painted over the grid.
    if (m_chart.type == ChartType::Bars)
        paintBars(painter);
    else
        paintLines(painter);
    paintLegend(painter);
    painter.restore();
}

void ChartDrawing::paintValueAxis(QPainter &painter, const AxisScale &scale, bool right) const
{
    const QFontMetricsF metrics(m_labelFont);
    const bool bars = m_chart.type == ChartType::Bars;
    const QStringList labels = tickLabels(scale);
    const QList<double> ticks = scale.ticks();
    for (int i = 0; i < ticks.size(); ++i) {
        const qreal at = valuePosition(scale, ticks[i]);
        // The zero tick's line is darker than the rest of the grid.
        painter.setPen(QPen(ticks[i] == 0 ? Qt::darkGray : GridColour, 1));
        if (!right) {
            // The grid belongs to the first axis; a second one only adds its ticks.
            if (bars)
                painter.drawLine(QPointF(at, m_plot.top()), QPointF(at, m_plot.bottom()));
            else
                painter.drawLine(QPointF(m_plot.left(), at), QPointF(m_plot.right(), at));
        }
        painter.setPen(TextColour);
        const qreal width = metrics.horizontalAdvance(labels[i]);
        if (bars) {
            painter.drawLine(QPointF(at, m_plot.bottom()), QPointF(at, m_plot.bottom() + TickLength));
            painter.drawText(QPointF(at - width / 2, m_plot.bottom() + TickLength + Gap + metrics.ascent()), labels[i]);
        } else if (right) {
            painter.drawLine(QPointF(m_plot.right(), at), QPointF(m_plot.right() + TickLength, at));
            // The baseline sits half an ascent below the tick, which centres the label on it.
            painter.drawText(QPointF(m_plot.right() + TickLength + Gap, at + metrics.ascent() / 2 - 1), labels[i]);
        } else {
            painter.drawLine(QPointF(m_plot.left() - TickLength, at), QPointF(m_plot.left(), at));
            painter.drawText(QPointF(m_plot.left() - TickLength - Gap - width, at + metrics.ascent() / 2 - 1),
                             labels[i]);
        }
    }
    painter.setPen(QPen(TextColour, 1));
    if (bars)
        painter.drawLine(m_plot.bottomLeft(), m_plot.bottomRight());
    else
        painter.drawLine(right ? m_plot.topRight() : m_plot.topLeft(),
                         right ? m_plot.bottomRight() : m_plot.bottomLeft());

    const QString &title = right ? m_chart.rightValueTitle : m_chart.valueTitle;
    if (title.isEmpty())
        return;
    if (bars) {
        const QRectF line(m_plot.left(), m_plot.bottom() + TickLength + 2 * Gap + metrics.height(), m_plot.width(),
                          metrics.height());
        painter.drawText(line, Qt::AlignCenter, metrics.elidedText(title, Qt::ElideRight, line.width()));
        return;
    }
    // Along the axis, turned to read upwards on the left and downwards on the right.
    const qreal edge = right ? m_size.width() - Margin - metrics.height() / 2 : Margin + metrics.height() / 2;
    painter.save();
    painter.translate(edge, m_plot.center().y());
    painter.rotate(right ? 90 : -90);
    // The rectangle is centred on the origin and as long as the plot is high, so the title is
    // elided to the plot's height.
    const QRectF line(-m_plot.height() / 2, -metrics.height() / 2, m_plot.height(), metrics.height());
    painter.drawText(line, Qt::AlignCenter, metrics.elidedText(title, Qt::ElideRight, line.width()));
    painter.restore();
}

void ChartDrawing::paintCategoryAxis(QPainter &painter) const
{
    const QFontMetricsF metrics(m_labelFont);
    const bool bars = m_chart.type == ChartType::Bars;
    painter.setPen(TextColour);
    // Only every stride-th category gets a tick and a caption.
    for (int c : shownCategories()) {
        const QString &label = m_categoryLabels.at(c);
        const qreal at = categoryCentre(c);
        const qreal width = metrics.horizontalAdvance(label);
        if (bars) {
            painter.drawLine(QPointF(m_plot.left() - TickLength, at), QPointF(m_plot.left(), at));
            painter.drawText(QPointF(m_plot.left() - TickLength - Gap - width, at + metrics.ascent() / 2 - 1), label);
            continue;
        }
        painter.drawLine(QPointF(at, m_plot.bottom()), QPointF(at, m_plot.bottom() + TickLength));
        const qreal top = m_plot.bottom() + TickLength + Gap;
        if (!m_turned) {
            painter.drawText(QPointF(at - width / 2, top + metrics.ascent()), label);
            continue;
        }
        // Turned by 45°, ending under its tick.
        painter.save();
        painter.translate(at, top);
        painter.rotate(-45);
        // After turning by -45°, the text ends one gap short of the origin. Its end thus lies
        // under the tick, and it rises to the left.
        painter.drawText(QPointF(-width - Gap, metrics.ascent()), label);
        painter.restore();
    }
    // For bars the category axis is a vertical line at the plot's left, and it has no title.
    if (bars) {
        painter.drawLine(m_plot.topLeft(), m_plot.bottomLeft());
        return;
    }
    if (!m_chart.categoryTitle.isEmpty()) {
        // The category title sits below the captions' height, m_categoryLabelSpan.
        const QRectF line(m_plot.left(), m_plot.bottom() + TickLength + 2 * Gap + m_categoryLabelSpan, m_plot.width(),
                          metrics.height());
        painter.drawText(line, Qt::AlignCenter, m_chart.categoryTitle);
    }
}

void ChartDrawing::paintLines(QPainter &painter) const
{
    painter.save();
    // The clip reaches two marker radii past the plot, so markers on its edges are not cut.
    painter.setClipRect(m_plot.adjusted(-MarkerRadius * 2, -MarkerRadius * 2, MarkerRadius * 2, MarkerRadius * 2));
    for (int s = 0; s < m_chart.series.size(); ++s) {
        painter.setPen(seriesPen(s));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(linePath(s));
    }
    // The markers over every line; hollow, so that where they meet both show.
    for (int s = 0; s < m_chart.series.size(); ++s) {
        painter.setPen(QPen(seriesColor(s), 1.5));
        painter.setBrush(Qt::white);
        const Series &series = m_chart.series[s];
        // A series' markers go into one path and are drawn in one call.
        QPainterPath markers;
        for (int c = 0; c < series.values.size() && c < m_chart.categories.size(); ++c) {
            if (series.values[c])
                markers.addPath(marker(s, pointOf(s, c)));
        }
        painter.drawPath(markers);
    }
    painter.restore();
}

void ChartDrawing::paintBars(QPainter &painter) const
{
    const QFontMetricsF metrics(m_labelFont);
    for (int s = 0; s < m_chart.series.size(); ++s) {
        const Series &series = m_chart.series[s];
        // A white pattern over the series colour. For series 0 the style is NoBrush, and the fill
        // below is skipped.
        const QBrush hatch(Qt::white, Hatches[std::size_t(s) % Hatches.size()]);
        for (int c = 0; c < m_chart.categories.size(); ++c) {
            const QRectF bar = barOf(s, c);
            // QList::value gives an empty optional past the end, so a series shorter than the
            // categories shows its last categories as missing.
            const std::optional<double> value = series.values.value(c);
            // Text is written only when the bar is at least 80% of a line high.
            const bool room = bar.height() >= metrics.height() * 0.8;
            painter.setPen(TextColour);
            if (!value) {
                // A missing value is said so, not drawn as nothing or as a zero.
                if (room)
                    painter.drawText(QPointF(m_plot.left() + Gap, bar.center().y() + metrics.ascent() / 2 - 1),
                                     QStringLiteral("brak danych"));
                continue;
            }
            painter.fillRect(bar, seriesColor(s));
            if (hatch.style() != Qt::NoBrush)
                painter.fillRect(bar, hatch);
            if (room)
                painter.drawText(QPointF(std::max(bar.right(), valuePosition(m_scale, 0)) + Gap,
                                         bar.center().y() + metrics.ascent() / 2 - 1),
                                 valueText(*value, series.unit));
        }
    }
}

void ChartDrawing::paintLegend(QPainter &painter) const
{
    const QFontMetricsF metrics(m_labelFont);
    // layOutLegend appends one item per series in order, so item s belongs to series s.
    for (int s = 0; s < m_legend.items.size(); ++s) {
        const QRectF item = m_legend.items[s];
        const QPointF middle(item.left() + LegendSample / 2, item.center().y());
        if (m_chart.type == ChartType::Bars) {
            const QRectF sample(item.left(), item.top() + 2, LegendSample, item.height() - 4);
            painter.fillRect(sample, seriesColor(s));
            painter.fillRect(sample, QBrush(Qt::white, Hatches[std::size_t(s) % Hatches.size()]));
        } else {
            painter.setPen(seriesPen(s));
            painter.drawLine(QPointF(item.left(), middle.y()), QPointF(item.left() + LegendSample, middle.y()));
            painter.setPen(QPen(seriesColor(s), 1.5));
            painter.setBrush(Qt::white);
            painter.drawPath(marker(s, middle));
        }
        painter.setPen(TextColour);
        const qreal textLeft = item.left() + LegendSample + Gap;
        // The name is elided to the width left in its item after the swatch.
        painter.drawText(QPointF(textLeft, item.top() + metrics.ascent()),
                         metrics.elidedText(m_chart.series[s].name, Qt::ElideRight, item.right() - textLeft));
    }
}

QString ChartDrawing::toolTipAt(QPointF at) const
{
    // Without a plot nothing was drawn, so nothing is named.
    if (!m_plot.isValid())
        return {};
    // The first match wins, in series order and then category order.
    for (int s = 0; s < m_chart.series.size(); ++s) {
        const Series &series = m_chart.series[s];
        for (int c = 0; c < series.values.size() && c < m_chart.categories.size(); ++c) {
            if (!series.values[c])
                continue;
            if (m_chart.type == ChartType::Bars) {
                const QRectF bar = barOf(s, c);
                // For bars the cursor needs only to be within a bar's height and anywhere across
                // the plot, not over the bar itself.
                if (at.y() < bar.top() || at.y() > bar.bottom() || at.x() < m_plot.left() || at.x() > m_plot.right())
                    continue;
            } else if (QLineF(at, pointOf(s, c)).length() > NearPoint) {
                continue;
            }
            return m_chart.categories[c] + u'\n' + series.name + QStringLiteral(": ")
                   + valueText(*series.values[c], series.unit);
        }
    }
    return {};
}

void paintChart(const Chart &chart, QPainter &painter, const QRectF &target, qreal scale)
{
    // The layout is made at the target's size divided by scale, so fonts and margins grow with
    // scale. Example: target 2000×1400 at scale 2 is laid out at 1000×700.
    const ChartDrawing drawing(chart, target.size() / scale);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    drawing.paint(painter);
    painter.restore();
}

qreal imageScale(QSizeF size)
{
    // 1 up to 1000×700, then the smaller of the two ratios: 3000×1400 gives min(3, 2) = 2.
    return std::max(1.0, std::min(size.width() / 1000, size.height() / 700));
}

} // namespace charts
