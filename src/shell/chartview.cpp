/*
 * Builds the chart's drawing only when it is needed and keeps it until its layout changes:
 * setChart and resizeEvent drop the cached drawing, and the next paint or mouse move lays it out
 * again from the chart and the present size, so the picture and the tooltip always read the same
 * layout.
 */
#include "chartview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

ChartView::ChartView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(400, 300);
    // The value under the cursor is named as the cursor moves, not after a pause.
    setMouseTracking(true);
}

void ChartView::setChart(charts::Chart chart)
{
    m_chart = std::move(chart);
    m_drawing.reset();
    update();
}

// A const method may fill the cache because m_drawing is mutable; the drawing takes the size at
// the moment it is built.
const charts::ChartDrawing &ChartView::drawing() const
{
    if (!m_drawing)
        m_drawing.emplace(m_chart, QSizeF(size()));
    return *m_drawing;
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawing().paint(painter);
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    m_drawing.reset();
    QWidget::resizeEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    const QString text = drawing().toolTipAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    QWidget::mouseMoveEvent(event);
}
