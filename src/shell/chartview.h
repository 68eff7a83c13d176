#pragma once

#include "charts/chartdrawing.h"

#include <QWidget>

#include <optional>

// Shows a chart in the window: the same drawing the files and the printed pages
// get, laid out again when the widget's size changes, with a tooltip that names
// the value under the cursor.
class ChartView : public QWidget
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);

    void setChart(charts::Chart chart);
    const charts::Chart &chart() const { return m_chart; }
    // The drawing as shown at the widget's present size.
    const charts::ChartDrawing &drawing() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    charts::Chart m_chart;
    mutable std::optional<charts::ChartDrawing> m_drawing;
};
