// The charts drawn by the program itself: the ticks of their value axes, the
// numbers and periods they write, gaps for missing values, captions that make
// room for each other, and the files (PNG, PDF, SVG) and printed pages they make,
// each read back by a real reader.
#include "charts/chartdrawing.h"
#include "charts/chartfiles.h"
#include "charts/chartformat.h"
#include "common/numberformat.h"
#include "reports/reportrenderer.h"
#include "support/workspace.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

namespace {

using charts::Chart;
using charts::Series;
using charts::Unit;
using Values = QList<std::optional<double>>;

// Non-breaking space, used by the number and unit texts between digit groups and before units.
const QChar Space(0x00A0);

QString spaced(QString text)
{
    // Turns an expected text's plain spaces into non-breaking ones so it compares with the
    // formatter's output.
    return text.replace(u' ', Space);
}

// Two lines over five half-years, the second with a gap.
Chart twoLines()
{
    // Categories run 2011 H1, 2011 H2, 2012 H1, 2012 H2, 2013 H1. That is five, because 2013 gets
    // no second half.
    Chart chart;
    chart.title = QStringLiteral("Współczynnik strat w danym okresie");
    chart.categoryTitle = QStringLiteral("Okres");
    for (int year = 2011; year <= 2013; ++year) {
        chart.categories << charts::periodText(QDate(year, 1, 1), QDate(year, 6, 30));
        if (year < 2013)
            chart.categories << charts::periodText(QDate(year, 7, 1), QDate(year, 12, 31));
    }
    // The second series has no value for the third period (2012 H1).
    chart.series << Series{QStringLiteral("wg liczby pożyczek"), Values{1.5, 2.25, 1.75, 2.0, 2.5}, Unit::Ratio}
                 << Series{QStringLiteral("wg wartości pożyczek"), Values{0.75, 1.1, std::nullopt, 1.25, 1.5},
                           Unit::Ratio};
    chart.valueTitle = QStringLiteral("Współczynnik strat [%]");
    return chart;
}

// Text of the whole PDF, or of one 1-based page when page > 0, read by the pdftotext tool to
// standard output ("-"). The wait is at most 30 s, and if the tool cannot run, the result is
// empty.
QString pdfText(const QString &path, int page = 0)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Counts the subpaths started, so a line broken once by a gap gives 2.
int moveCount(const QPainterPath &path)
{
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAt(i).isMoveTo() ? 1 : 0;
    return moves;
}

} // namespace

class TestCharts : public QObject
{
    Q_OBJECT

private slots:
    // Steps of 1, 2 or 5 times a power of ten, from zero or a round number below it, past the largest value.
    void ticks_data()
    {
        // niceScale gets these three values with 6 as its third argument. The expected list is
        // compared exactly.
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("minStep");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("0-10") << 0.0 << 10.0 << 0.0 << QList<double>{0, 2, 4, 6, 8, 10};
        // With 12–15 and minStep 1, the ticks start at zero and step by 5 up to 15.
        QTest::newRow("values well above zero") << 12.0 << 15.0 << 1.0 << QList<double>{0, 5, 10, 15};
        // Steps of 200000 from 0 reach 1000000, the first tick at or past 910250.5.
        QTest::newRow("amounts") << 820100.0 << 910250.5 << 0.0
                                 << QList<double>{0, 200000, 400000, 600000, 800000, 1000000};
        QTest::newRow("millions") << 0.0 << 1234567.0 << 0.0 << QList<double>{0, 500000, 1000000, 1500000};
        QTest::newRow("tenths") << 0.0 << 0.75 << 0.0 << QList<double>{0, 0.2, 0.4, 0.6, 0.8};
        QTest::newRow("halves") << 0.75 << 2.25 << 0.0 << QList<double>{0, 0.5, 1, 1.5, 2, 2.5};
        QTest::newRow("hundredths") << 0.0 << 0.031 << 0.0 << QList<double>{0, 0.01, 0.02, 0.03, 0.04};
        // A negative minimum starts at the round number −4 below −3, and the ticks go past 7 to 8.
        QTest::newRow("negative") << -3.0 << 7.0 << 0.0 << QList<double>{-4, -2, 0, 2, 4, 6, 8};
        QTest::newRow("few loans: whole steps") << 0.0 << 3.0 << 1.0 << QList<double>{0, 1, 2, 3};
        // With no spread and minStep 1, the scale still spans one whole step, 0 to 1.
        QTest::newRow("no loans at all") << 0.0 << 0.0 << 1.0 << QList<double>{0, 1};
        // With no spread and minStep 0, the scale runs 0 to 1 in steps of 0.2.
        QTest::newRow("only zeros in percent") << 0.0 << 0.0 << 0.0 << QList<double>{0, 0.2, 0.4, 0.6, 0.8, 1};
    }
    void ticks()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, minStep);
        QFETCH(QList<double>, ticks);
        QCOMPARE(charts::niceScale(min, max, 6, minStep).ticks(), ticks);
    }

    void numbersAndPeriods()
    {
        // Digit groups are separated by the non-breaking space, and the decimal separator is a
        // comma.
        QCOMPARE(numbers::decimal(1000000, 0), spaced(QStringLiteral("1 000 000")));
        QCOMPARE(numbers::decimal(1500, 0), spaced(QStringLiteral("1 500")));
        QCOMPARE(numbers::decimal(-1234567.891, 2), spaced(QStringLiteral("-1 234 567,89")));
        QCOMPARE(numbers::decimal(2.5, 1), QStringLiteral("2,5"));
        // −0.001 rounded to two places is written without a minus sign.
        QCOMPARE(numbers::decimal(-0.001, 2), QStringLiteral("0,00"));
        // The decimals needed to write a step: 0.5 and 0.1 need 1, and 0.05 needs 2.
        QCOMPARE(charts::decimalsForStep(200000), 0);
        QCOMPARE(charts::decimalsForStep(1), 0);
        QCOMPARE(charts::decimalsForStep(0.5), 1);
        QCOMPARE(charts::decimalsForStep(0.1), 1);
        QCOMPARE(charts::decimalsForStep(0.05), 2);
        // Money and Ratio are written with two decimals and "zł" or "%". Count has no decimals and
        // ends in "szt.".
        QCOMPARE(charts::valueText(910250.5, Unit::Money), spaced(QStringLiteral("910 250,50 zł")));
        QCOMPARE(charts::valueText(2.25, Unit::Ratio), spaced(QStringLiteral("2,25 %")));
        QCOMPARE(charts::valueText(1200, Unit::Count), spaced(QStringLiteral("1 200 szt.")));
        QCOMPARE(charts::periodText(QDate(2013, 1, 1), QDate(2013, 6, 30)), QStringLiteral("I pół. 2013"));
        QCOMPARE(charts::periodText(QDate(2013, 7, 1), QDate(2013, 12, 31)), QStringLiteral("II pół. 2013"));
        QCOMPARE(charts::periodText(QDate(2013, 1, 1), QDate(2013, 12, 31)), QStringLiteral("2013"));
        QCOMPARE(charts::periodText(QDate(2013, 1, 1), QDate(2013, 3, 31)), QStringLiteral("01.2013–03.2013"));
        QCOMPARE(charts::periodText(QDate(2012, 7, 1), QDate(2013, 6, 30)), QStringLiteral("07.2012–06.2013"));
    }

    // A missing value breaks the line (and leaves a bar out) rather than drawing a zero.
    void missingValueIsAGap()
    {
        const charts::ChartDrawing lines(twoLines(), QSizeF(1000, 700));
        // The first series has no gap, so it is a single subpath.
        QCOMPARE(moveCount(lines.linePath(0)), 1);
        const QPainterPath gapped = lines.linePath(1);
        QCOMPARE(moveCount(gapped), 2);
        // Points 1–2 and then 4–5: two subpaths of two elements each.
        QCOMPARE(gapped.elementCount(), 4);
        // Nothing of the line lies where the third period is, nor at zero.
        const qreal third = lines.plotArea().left() + 2.5 * lines.plotArea().width() / 5;
        for (int i = 0; i < gapped.elementCount(); ++i) {
            QVERIFY(std::abs(gapped.elementAt(i).x - third) > 1);
            // No point lies at the plot's bottom edge, where a value of zero would be drawn.
            QVERIFY(gapped.elementAt(i).y < lines.plotArea().bottom() - 1);
        }
        // The cursor on a point names its series, period and value; on the gap, nothing.
        const QPointF second = gapped.elementAt(1);
        // A cursor a few pixels off the point still finds it.
        QCOMPARE(lines.toolTipAt(second + QPointF(3, 2)),
                 QStringLiteral("II pół. 2011\nwg wartości pożyczek: 1,10") + Space + u'%');
        QCOMPARE(lines.toolTipAt(QPointF(third, lines.plotArea().bottom() - 2)), QString());

        Chart bars;
        bars.type = charts::ChartType::Bars;
        bars.categories = QStringList{"mikro", "małe", "średnie"};
        bars.series << Series{QStringLiteral("Wartość pożyczek"), Values{45500, std::nullopt, 1800}, Unit::Money};
        const charts::ChartDrawing drawn(bars, QSizeF(800, 500));
        const QRectF plot = drawn.plotArea();
        // Bar categories take equal bands down the plot height. The checks below aim near the left
        // edge, in the middle of the first and second bands.
        const qreal band = plot.height() / 3;
        QCOMPARE(drawn.toolTipAt(QPointF(plot.left() + 5, plot.top() + band / 2)),
                 QStringLiteral("mikro\nWartość pożyczek: ") + spaced(QStringLiteral("45 500,00 zł")));
        // The middle category has no value, so no bar is drawn and there is no tooltip.
        QCOMPARE(drawn.toolTipAt(QPointF(plot.left() + 5, plot.top() + band * 1.5)), QString());
    }

    // Captions along the bottom turn when they do not fit side by side, and some
    // are left out when even turned they would overlap.
    void captionsMakeRoom()
    {
        Chart chart = twoLines();
        const charts::ChartDrawing wide(chart, QSizeF(1000, 700));
        QVERIFY(!wide.categoriesTurned());
        // At 1000×700 all five captions fit without turning.
        QCOMPARE(wide.shownCategories(), QList<int>({0, 1, 2, 3, 4}));

        // At 320×240 they are turned, yet all five still fit.
        const charts::ChartDrawing narrow(chart, QSizeF(320, 240));
        QVERIFY(narrow.categoriesTurned());
        QCOMPARE(narrow.shownCategories(), QList<int>({0, 1, 2, 3, 4}));

        chart.categories.clear();
        for (Series &s : chart.series)
            s.values.clear();
        // 120 quarters from January 1990. Each ends the day before the next begins, so each
        // caption is a month.year range.
        for (int i = 0; i < 120; ++i) {
            chart.categories << charts::periodText(QDate(1990, 1, 1).addMonths(3 * i),
                                                   QDate(1990, 1, 1).addMonths(3 * i + 3).addDays(-1));
            chart.series[0].values << i;
            chart.series[1].values << i / 2.0;
        }
        const charts::ChartDrawing crowded(chart, QSizeF(1000, 700));
        QVERIFY(crowded.categoriesTurned());
        const QList<int> shown = crowded.shownCategories();
        // Nor does a surface too small for any plot break anything.
        QImage tiny(40, 30, QImage::Format_ARGB32);
        QPainter painter(&tiny);
        // A 40×30 surface, too small for a plot, is still painted.
        charts::ChartDrawing(chart, tiny.size()).paint(painter);
        // A zero-size drawing gives an empty tooltip.
        QVERIFY(charts::ChartDrawing(chart, QSizeF(0, 0)).toolTipAt(QPointF(1, 1)).isEmpty());
        // Some captions are left out, but more than ten remain.
        QVERIFY(shown.size() < 120 && shown.size() > 10);
        // Turned by 45°, neighbours stand a line's height / sin 45° apart at least.
        const qreal apart = (shown[1] - shown[0]) * crowded.plotArea().width() / 120;
        QVERIFY2(apart >= 12 / 0.7071, qPrintable(QString::number(apart)));
    }

    void filesAreReadBack()
    {
        Workspace ws;
        const Chart chart = twoLines();

        // PNG: the size asked for, both series' colours drawn.
        const QString png = ws.path(QStringLiteral("wykres.png"));
        charts::writeChartFile(chart, png, QSize(900, 600));
        QImageReader reader(png);
        // The reader reports the format found in the file it opens.
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(900, 600));
        // Only pixels exactly equal to a series colour are counted, and more than 100 of them show
        // that series' line was drawn.
        for (int s = 0; s < 2; ++s) {
            const QRgb colour = charts::seriesColor(s).rgb();
            int pixels = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    pixels += image.pixel(x, y) == colour ? 1 : 0;
            }
            QVERIFY2(pixels > 100, qPrintable(QStringLiteral("series %1: %2 pixels").arg(s).arg(pixels)));
        }

        // PDF: the title, the axes' titles, ticks with a decimal comma and the periods.
        const QString pdf = ws.path(QStringLiteral("wykres.pdf"));
        // No size is given, so the writer's default is used.
        charts::writeChartFile(chart, pdf);
        const QString shown = pdfText(pdf);
        for (const QString &text :
             {QStringLiteral("Współczynnik strat w danym okresie"), QStringLiteral("Współczynnik strat [%]"),
              QStringLiteral("Okres"), QStringLiteral("I pół. 2011"), QStringLiteral("II pół. 2012"),
              QStringLiteral("2,5"), QStringLiteral("wg wartości pożyczek")})
            QVERIFY2(shown.contains(text), qPrintable(text + u'\n' + shown));
        // No number is written with a decimal point.
        QVERIFY2(!shown.contains(QStringLiteral("2.5")), qPrintable(shown));
    }

    // SVG: well-formed XML of the size asked for, one unfilled path in each series' colour.
    void svgFileIsXml()
    {
        // writesSvg() is false when the build has no Qt SVG, and the test is skipped.
        if (!charts::writesSvg())
            QSKIP("built without Qt SVG");
        Workspace ws;
        const Chart chart = twoLines();
        const QString svg = ws.path(QStringLiteral("wykres.svg"));
        charts::writeChartFile(chart, svg, QSize(1000, 700));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        // Paths counted by the stroke of the innermost enclosing <g>.
        QMap<QString, int> linePaths; // by stroke colour
        // Stack of the attributes of the open <g> elements, popped at each </g>.
        QList<QXmlStreamAttributes> groups;
        bool sized = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QStringLiteral("g"))
                groups.removeLast();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QStringLiteral("svg"))
                sized = xml.attributes().value(QStringLiteral("viewBox")) == QStringLiteral("0 0 1000 700");
            if (xml.name() == QStringLiteral("g"))
                groups << xml.attributes();
            // A path is counted as a line only when its innermost group has fill "none".
            if (xml.name() == QStringLiteral("path") && !groups.isEmpty()
                && groups.last().value(QStringLiteral("fill")) == QStringLiteral("none"))
                ++linePaths[groups.last().value(QStringLiteral("stroke")).toString()];
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(sized);
        for (int s = 0; s < 2; ++s)
            QCOMPARE(linePaths.value(charts::seriesColor(s).name()), 1);
    }

    // A report's table, then a page for each chart.
    void chartPagesFollowTheTable()
    {
        reports::ReportSheet sheet;
        sheet.titleLines << QStringLiteral("Porównanie okresów");
        sheet.setCell(0, 0, QStringLiteral("Pozycja"));
        sheet.setCell(1, 1, QStringLiteral("12"));
        reports::SheetPages pages(sheet, reports::SheetKind::ImportReport);
        // The table's page count is kept so the chart pages can be found after it.
        const int tablePages = pages.pageCount();
        Chart bars;
        bars.type = charts::ChartType::Bars;
        bars.title = QStringLiteral("Według typu przedsiębiorstwa");
        bars.categories = QStringList{"mikro", "małe"};
        bars.series << Series{QStringLiteral("Liczba pożyczek"), Values{12, 3}, Unit::Count};
        bars.valueTitle = QStringLiteral("Liczba pożyczek [szt.]");
        // chartPages makes one page per chart, two here.
        pages.appendPages(charts::chartPages({twoLines(), bars}));
        QCOMPARE(pages.pageCount(), tablePages + 2);
        Workspace ws;
        const QString pdf = ws.path(QStringLiteral("porownanie.pdf"));
        reports::writePdf(pages, pdf);
        // Page 1 holds the table's title, page tablePages + 1 the line chart, and page tablePages
        // + 2 the bar chart.
        QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Porównanie okresów")));
        QVERIFY(pdfText(pdf, tablePages + 1).contains(QStringLiteral("Współczynnik strat [%]")));
        const QString last = pdfText(pdf, tablePages + 2);
        QVERIFY2(last.contains(QStringLiteral("Według typu przedsiębiorstwa")), qPrintable(last));
        // (pdftotext writes the non-breaking space as a plain one.)
        QVERIFY2(last.contains(QStringLiteral("12 szt.")), qPrintable(last));
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
