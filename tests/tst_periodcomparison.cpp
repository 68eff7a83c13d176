// "Porównanie okresów": the comparison of the stored periods (its cells, changes
// and range), and its window with the table, the CSV file, the printed sheet and
// the charts, on databases of 0, 1 and 20 periods.
#include "charts/chartfiles.h"
#include "common/messages.h"
#include "db/connection.h"
#include "db/query.h"
#include "reports/reportrenderer.h"
#include "shell/chartview.h"
#include "shell/periodcomparisonwindow.h"
#include "store/history.h"
#include "store/statisticpairs.h"
#include "support/csvreader.h"
#include "support/workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

using store::FigureValue;

// Looks a figure up by its database column name and returns its index in store::historyFigures().
// The index is -1 when the name is not a figure; for example, ID_OK is a key column and gives -1.
int figure(const char *column)
{
    return store::historyFigureIndex(QString::fromLatin1(column));
}

// Half-years from 2004 on; every figure of period i made from i, so that each
// period differs from the one before.
QString periodsScript(int count)
{
    // Builds the SQL that storedPeriods runs. The rule is one statement per line, each ending in
    // ';'. The caller splits the text on '\n' and chops that last character, so a statement must
    // never contain a newline.
    QString script;
    const QList<store::HistoryFigure> &figures = store::historyFigures();
    for (int i = 0; i < count; ++i) {
        // Period i begins 6·i months after 2004-01-01 and ends the day before the next period
        // begins. For example, i = 19 gives 2013-07-01 to 2013-12-31, which is the last date
        // windowOnStoredPeriods expects for twenty periods.
        const QDate first = QDate(2004, 1, 1).addMonths(6 * i);
        const QDate last = first.addMonths(6).addDays(-1);
        // Keys out of date order: the comparison orders by dates.
        const int id = count - i;
        script +=
            QStringLiteral(
                "insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (%1, '%2', '%3', current_date, 1);\n")
                .arg(id)
                .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
        // Each period gets two rows keyed by the same ID_OK. The column and value lists grow in
        // step, so the n-th value always belongs to the n-th column.
        QStringList pozyczki{QStringLiteral("ID_OK")};
        QStringList pozyczkiValues{QString::number(id)};
        QStringList aktStr{QStringLiteral("ID_OK")};
        QStringList aktStrValues{QString::number(id)};
        for (int f = 0; f < figures.size(); ++f) {
            // The base number grows with the period, so consecutive periods always differ. Its f %
            // 7 term spreads the figures of one period over seven multiples.
            const qint64 loans = (i + 1) * (f % 7 + 1);
            QString value;
            switch (figures[f].kind) {
            case store::FigureKind::Count:
                value = QString::number(loans);
                break;
            case store::FigureKind::Money:
                // Money values are written as loans·1234567 + i, then ".0", then the last digit of
                // i. For example, loans = 8 and i = 3 give "9876539.03". That is the MIKRO_WS
                // value expected for periods[3].
                value = QString::number(loans * 1234567 + i) + QStringLiteral(".0") + QString::number(i % 10);
                break;
            case store::FigureKind::Ratio:
                // Ratios step by 0.25 per period, plus 0.1 on odd figure indices, and are written
                // with two decimals. For example, i = 16 on an even index gives "5.50".
                value = QString::number(1.5 + 0.25 * i + 0.1 * (f % 2), 'f', 2);
                break;
            }
            // Figures that belong to a breakdown (breakdown >= 0) go to POZYCZKI. Every other
            // figure goes to AKT_STR.
            const bool statistics = figures[f].breakdown >= 0;
            (statistics ? pozyczki : aktStr) << figures[f].column;
            (statistics ? pozyczkiValues : aktStrValues) << value;
        }
        script += QStringLiteral("insert into POZYCZKI (%1) values (%2);\n")
                      .arg(pozyczki.join(u','), pozyczkiValues.join(u','));
        script +=
            QStringLiteral("insert into AKT_STR (%1) values (%2);\n").arg(aktStr.join(u','), aktStrValues.join(u','));
    }
    return script;
}

// Creates the reporting database in the workspace, fills ksu.fdb with count half-years and returns
// what store::LoadPeriodHistory reads back from it. Both window tests rely on this to run against
// a real database.
QList<store::PeriodFigures> storedPeriods(Workspace &ws, int count)
{
    ws.createReportingDatabase();
    db::Connection ksu;
    ksu.setDatabase(QString(), ws.path(QStringLiteral("ksu.fdb")));
    ksu.open();
    const QStringList statements = periodsScript(count).split(u'\n', Qt::SkipEmptyParts);
    // The statement is taken by value so that chop trims a copy and leaves the list untouched.
    for (QString statement : statements) {
        statement.chop(1); // the ';'
        db::Query(ksu, statement).execute();
    }
    // The inserts are committed before store::LoadPeriodHistory reads them back on the same
    // connection.
    ksu.commitRetaining();
    QList<store::PeriodFigures> periods = store::LoadPeriodHistory(ksu);
    ksu.close();
    return periods;
}

// Makes one half-year in memory, without a database. Every figure starts as an empty FigureValue,
// which the comparison treats as missing, and only the listed indices get values. For example,
// first = 2012-07-01 gives last = 2012-12-31.
store::PeriodFigures period(QDate first, QList<std::pair<int, FigureValue>> values)
{
    store::PeriodFigures p;
    p.first = first;
    p.last = first.addMonths(6).addDays(-1);
    p.values = QList<FigureValue>(store::historyFigures().size());
    for (const auto &[f, v] : values)
        p.values[f] = v;
    return p;
}

// Finds a figure's row by scanning every row of the comparison. It returns -1 when no row shows
// that figure.
int rowOf(const reports::PeriodComparison &c, int figure)
{
    for (int r = 0; r < c.rowCount(); ++r) {
        if (c.figureOfRow(r) == figure)
            return r;
    }
    return -1;
}

// Screenshots for a person to look at, when TERVALA_SCREENSHOTS names a folder.
void screenshot(QWidget &widget, const QString &name)
{
    // Without TERVALA_SCREENSHOTS nothing is written, so ordinary runs leave no files behind.
    const QString folder = qEnvironmentVariable("TERVALA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Pending events are handled first so that the grab shows the widget after its latest layout
    // and paint.
    QApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class TestPeriodComparison : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts use Polish number formatting, with decimal commas and U+00A0 between
    // digit groups. They only match when the default locale is Polish.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // Every figure of both pages once, with its page's caption; columns as the database names them.
    void figuresComeFromTheFieldTables()
    {
        const QList<store::HistoryFigure> &figures = store::historyFigures();
        // These 78 figures also account for most of the comparison's rows in
        // windowOnStoredPeriods, which adds ten heading rows on top of them.
        QCOMPARE(figures.size(), 78);
        QCOMPARE(figures.first().column, QStringLiteral("MIKRO_LS"));
        QCOMPARE(figures.first().caption(), QStringLiteral("mikro – liczba pożyczek"));
        QCOMPARE(figures.at(figure("PA_W")).caption(),
                 QStringLiteral("1. Pożyczki aktywne na koniec okresu sprawozdawczego (obowiązujące umowy) – wartość "
                                "pożyczek"));
        QCOMPARE(figures.at(figure("WSDO_W")).unit(), QStringLiteral("%"));
        QCOMPARE(figures.at(figure("JVW_300")).unit(), QStringLiteral("zł"));
        QCOMPARE(figures.at(figure("PS_L")).unit(), QStringLiteral("szt."));
        QCOMPARE(figure("mz_miej_ws"), 63);
        QCOMPARE(figure("ID_OK"), -1);
    }

    // Each row gives a previous and a current value, the Plain change and percent, and the change
    // as Reading style shows it. An empty string means the cell stays blank.
    void changes_data()
    {
        QTest::addColumn<FigureValue>("previous");
        QTest::addColumn<FigureValue>("current");
        QTest::addColumn<QString>("difference");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("shownDifference");
        using db::Money;
        // 0.1 + 0.2 in doubles is not 0.3; in money it is.
        QTest::newRow("amounts exactly") << FigureValue(Money::fromUnits(1000)) << FigureValue(Money::fromUnits(4000))
                                         << "0,30"
                                         << "300,00"
                                         << "+0,30";
        // Reading style groups the digits with non-breaking spaces. The Plain text keeps them
        // ungrouped. The percent is -100,00 after rounding.
        QTest::newRow("large amounts") << FigureValue(*Money::parse(u"9999999999999,99"))
                                       << FigureValue(*Money::parse(u"0,01")) << "-9999999999999,98"
                                       << "-100,00"
                                       << "-9\u00A0999\u00A0999\u00A0999\u00A0999,98";
        // The change is signed and the percent is taken against the earlier value: 8 → 6 gives -2
        // and -2 / 8 = -25,00.
        QTest::newRow("counts") << FigureValue(qint64(8)) << FigureValue(qint64(6)) << "-2"
                                << "-25,00"
                                << "-2";
        // Four digits are grouped too, as everywhere the program writes for a reader.
        QTest::newRow("counts grouped") << FigureValue(qint64(1000)) << FigureValue(qint64(2234)) << "1234"
                                        << "123,40"
                                        << "+1\u00A0234";
        // When the earlier value is zero the percent cell is blank, because there is no base to
        // divide by. The change is still shown.
        QTest::newRow("from zero") << FigureValue(qint64(0)) << FigureValue(qint64(5)) << "5"
                                   << ""
                                   << "+5";
        // A zero change carries no '+' sign in either style.
        QTest::newRow("no change") << FigureValue(qint64(5)) << FigureValue(qint64(5)) << "0"
                                   << "0,00"
                                   << "0";
        // Ratios change in points. For example, 1,50 → 2,25 gives 0,75 points, while the percent
        // is 0,75 / 1,5 = 50,00.
        QTest::newRow("ratios in points") << FigureValue(1.5) << FigureValue(2.25) << "0,75"
                                          << "50,00"
                                          << "+0,75";
        // If either side is missing, all three change cells stay blank.
        QTest::newRow("missing before") << FigureValue() << FigureValue(qint64(5)) << ""
                                        << ""
                                        << "";
        QTest::newRow("missing now") << FigureValue(qint64(5)) << FigureValue() << ""
                                     << ""
                                     << "";
    }
    void changes()
    {
        QFETCH(FigureValue, previous);
        QFETCH(FigureValue, current);
        QFETCH(QString, difference);
        QFETCH(QString, percent);
        QFETCH(QString, shownDifference);
        // The figure must match the value's kind. Any Money side picks a money figure, a double in
        // previous picks a ratio figure, and everything else, including a missing previous, picks
        // a count figure.
        const int f = std::holds_alternative<db::Money>(previous) || std::holds_alternative<db::Money>(current)
                          ? figure("MIKRO_WS")
                      : std::holds_alternative<double>(previous) ? figure("WSDO_L")
                                                                 : figure("MIKRO_LS");
        reports::PeriodComparison c;
        c.setPeriods({period({2012, 1, 1}, {{f, previous}}), period({2012, 7, 1}, {{f, current}})});
        const int row = rowOf(c, f);
        // Caption, unit, then value, change and percent of each period.
        QCOMPARE(c.columnCount(), 2 + 2 * 3);
        QCOMPARE(c.headerText(5), QStringLiteral("07–12.2012"));
        QCOMPARE(c.cellText(row, 6, reports::NumberStyle::Plain), difference);
        QCOMPARE(c.cellText(row, 7, reports::NumberStyle::Plain), percent);
        QCOMPARE(c.cellText(row, 6, reports::NumberStyle::Reading), shownDifference);
        // The first period stored has nothing to compare with.
        QCOMPARE(c.cellText(row, 3, reports::NumberStyle::Plain), QString());
    }

    // A range keeps the change of its first period against the period stored before it.
    void rangeOfPeriods()
    {
        // Five half-years from 2010, holding 10, 20, 30, 40 and 50 for PA_L.
        const int f = figure("PA_L");
        reports::PeriodComparison c;
        QList<store::PeriodFigures> periods;
        for (int i = 0; i < 5; ++i)
            periods << period(QDate(2010, 1, 1).addMonths(6 * i), {{f, FigureValue(qint64(10 * (i + 1)))}});
        c.setPeriods(periods);
        // The bounds are given in reverse order, and the comparison orders them, showing periods 1
        // to 3.
        c.setRange(3, 1);
        QCOMPARE(c.firstShown(), 1);
        QCOMPARE(c.lastShown(), 3);
        QCOMPARE(c.columnCount(), 2 + 3 * 3);
        QCOMPARE(c.headerText(2), QStringLiteral("07–12.2010"));
        const int row = rowOf(c, f);
        // Column 2 is period 1's value, 20. Its change, 10, and percent, 100,00, are taken against
        // period 0, which is outside the range.
        QCOMPARE(c.cellText(row, 2, reports::NumberStyle::Plain), QStringLiteral("20"));
        QCOMPARE(c.cellText(row, 3, reports::NumberStyle::Plain), QStringLiteral("10"));
        QCOMPARE(c.cellText(row, 4, reports::NumberStyle::Plain), QStringLiteral("100,00"));
        c.setShowChanges(false);
        // With changes hidden, each shown period has a single column, so column 4 is the third
        // shown period, 07–12.2011.
        QCOMPARE(c.columnCount(), 2 + 3);
        QCOMPARE(c.headerText(4), QStringLiteral("07–12.2011"));
        // Bounds outside the stored periods are clamped, so every one of the five is shown. The
        // CSV header lists their captions after the two leading columns.
        c.setRange(-5, 99);
        QCOMPARE(c.shownCount(), 5);
        QCOMPARE(c.csvRows().first().mid(2),
                 QStringList({"01–06.2010", "07–12.2010", "01–06.2011", "07–12.2011", "01–06.2012"}));
    }

    // On a 1024x768 screen the window fits with every chart, "Zamknij" included,
    // and the table keeps its first column in view when it scrolls sideways.
    void windowFitsASmallScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void windowFitsASmallScreen()
    {
        QFETCH(QSize, size);
        Workspace ws;
        ws.makeHome();
        RecordingMessages messages;
        PeriodComparisonWindow window(storedPeriods(ws, 20), messages,
                                      output::OutputGuard({}, output::Replace::Refuse));
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("Pc_porownanie"));
        auto *kinds = window.findChild<QComboBox *>(QStringLiteral("cb_wykres"));
        // The charts tab is checked for each chart kind. Its minimum size must stay within
        // 1024×700 so that it fits a 768-pixel-high screen.
        tabs->setCurrentIndex(1);
        for (int kind = 0; kind < kinds->count(); ++kind) {
            kinds->setCurrentIndex(kind);
            QApplication::processEvents();
            QVERIFY2(window.minimumSizeHint().width() <= 1024 && window.minimumSizeHint().height() <= 700,
                     qPrintable(kinds->currentText()));
            screenshot(window, QStringLiteral("wykres-%1-%2").arg(kind).arg(size.width()));
        }
        // The window keeps the size it was given, so a minimum size hint that grows cannot force
        // it larger.
        QCOMPARE(window.size(), size);
        auto *close = window.findChild<QPushButton *>(QStringLiteral("bb_zamknij"));
        // The close button must lie wholly inside the window, not just partly.
        QVERIFY(window.rect().contains(QRect(close->mapTo(&window, QPoint(0, 0)), close->size())));

        tabs->setCurrentIndex(0);
        auto *table = window.findChild<QTableView *>(QStringLiteral("tv_porownanie"));
        // A second view, tv_porownanie_pozycja, shows the caption column over the main table. It
        // must stay visible and aligned while the main table scrolls.
        auto *frozen = window.findChild<QTableView *>(QStringLiteral("tv_porownanie_pozycja"));
        QVERIFY(frozen);
        QTRY_VERIFY(frozen->isVisible());
        QCOMPARE(frozen->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pozycja"));
        // Scrolling to the far right and bottom is the hardest case for keeping the frozen column
        // aligned.
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QVERIFY(table->horizontalScrollBar()->value() > 0);
        QVERIFY(frozen->isVisible());
        QCOMPARE(frozen->columnWidth(0), table->columnWidth(0));
        // The frozen view sits inside the table's frame, at the table's left edge.
        QCOMPARE(frozen->mapTo(table, QPoint(0, 0)).x(), table->frameWidth());
        // The frozen column stays beside its rows.
        QCOMPARE(frozen->verticalScrollBar()->value(), table->verticalScrollBar()->value());
        const int lastRow = table->model()->rowCount() - 1;
        // The rows line up as well as the scroll values. A click 2 pixels into the last row of the
        // frozen view must hit that same row.
        QCOMPARE(frozen->rowViewportPosition(lastRow), table->rowViewportPosition(lastRow));
        QCOMPARE(frozen->indexAt(QPoint(5, frozen->rowViewportPosition(lastRow) + 2)).row(), lastRow);
        screenshot(window, QStringLiteral("tabela-przewinieta-%1").arg(size.width()));
    }

    void windowOnStoredPeriods_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("twenty") << 20;
    }
    void windowOnStoredPeriods()
    {
        QFETCH(int, count);
        Workspace ws;
        ws.makeHome();
        const QList<store::PeriodFigures> periods = storedPeriods(ws, count);
        // Twenty periods are loaded in date order even though their keys run backwards. The value
        // 9876539,03 for periods[3] is 8·1234567 + 3, with "03" coming from i = 3.
        QCOMPARE(periods.size(), count);
        if (count == 20) {
            QCOMPARE(periods.first().first, QDate(2004, 1, 1));
            QCOMPARE(periods.last().last, QDate(2013, 12, 31));
            QCOMPARE(std::get<db::Money>(periods[3].values[figure("MIKRO_WS")]), *db::Money::parse(u"9876539,03"));
        }
        RecordingMessages messages;
        PeriodComparisonWindow window(periods, messages, output::OutputGuard({}, output::Replace::Refuse));
        window.resize(1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        reports::PeriodComparison &c = window.comparison();
        // There are ten heading rows besides the figures, so the comparison has 88 rows for every
        // count, including an empty database.
        const int headings = 1 + 8 + 1; // the two pages and the eight breakdowns
        QCOMPARE(c.rowCount(), 78 + headings);
        QCOMPARE(c.columnCount(), 2 + 3 * count);
        // The "from" combo has one entry per stored period. With no periods it is empty and the
        // table has only its two leading columns.
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("cb_od_okres"))->count(), count);
        QCOMPARE(window.findChild<QTableView *>(QStringLiteral("tv_porownanie"))->model()->columnCount(),
                 c.columnCount());
        screenshot(window, QStringLiteral("tabela-%1").arg(count));

        if (count == 20) {
            // Showing the last four of twenty periods gives 2 + 3·4 columns. The "from" combo
            // follows the range to period 16, which starts in 2012-01.
            window.setRange(16, 19);
            QCOMPARE(c.columnCount(), 2 + 3 * 4);
            QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("cb_od_okres"))->currentText(),
                     QStringLiteral("01–06.2012"));
        }

        // The CSV file: BOM, ";" and decimal commas, one column per period and change.
        const QString csvPath = ws.path(QStringLiteral("porownanie.csv"));
        QVERIFY(window.exportCsv(csvPath));
        QFile csvFile(csvPath);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = csvFile.readAll();
        // The file starts with the UTF-8 byte order mark. Those three bytes are stripped before
        // parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = readCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 1 + c.rowCount());
        QCOMPARE(rows.first().mid(0, 2), QStringList({"Pozycja", "J.m."}));
        QCOMPARE(rows.value(1).value(0), QStringLiteral("Dane zbiorcze"));
        QCOMPARE(rows.value(3).value(0), QStringLiteral("mikro – liczba pożyczek"));
        // After setRange(16, 19), row 4 holds MIKRO_WS for period 16: 34·1234567 + 16 =
        // 41975294,06. Its change against period 15 (39506159,05) is 2469135,01, which is 6,25 %.
        // This shows the first shown period is still compared with the stored period before it.
        if (count == 20)
            QCOMPARE(rows.value(4).mid(2, 3), QStringList({"41975294,06", "2469135,01", "6,25"}));

        // The printed sheet: the header row and every row under the title, then a page per chart.
        const reports::ReportSheet sheet = c.sheet();
        QCOMPARE(sheet.titleLines.value(0), QStringLiteral("Porównanie okresów"));
        QCOMPARE(sheet.rowCount(), 1 + c.rowCount());
        const QString printed = ws.path(QStringLiteral("porownanie.pdf"));
        // Chart pages are appended after the table pages. With stored periods, two chart pages are
        // expected; with none, no chart pages are added.
        reports::SheetPages pages(sheet, reports::SheetKind::ImportReport);
        const int tablePages = pages.pageCount();
        pages.appendPages(charts::chartPages(window.printedCharts()));
        QCOMPARE(pages.pageCount(), tablePages + (count == 0 ? 0 : 2));
        reports::writePdf(pages, printed);
        QProcess printedText;
        // pdftotext reads back the text of the written PDF. The test waits up to 30 seconds for it
        // to finish.
        printedText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed, QStringLiteral("-")});
        QVERIFY(printedText.waitForFinished(30000));
        const QString printedShown = QString::fromUtf8(printedText.readAllStandardOutput());
        QVERIFY(printedShown.contains(QStringLiteral("Porównanie okresów")));
        QVERIFY(printedShown.contains(QStringLiteral("mikro – liczba pożyczek")));
        // The loss-ratio caption is expected in the printout only when there are periods.
        QCOMPARE(printedShown.contains(QStringLiteral("Współczynnik strat [%]")), count > 0);
        if (!qEnvironmentVariableIsEmpty("TERVALA_SCREENSHOTS"))
            QFile::copy(
                printed,
                QDir(qEnvironmentVariable("TERVALA_SCREENSHOTS")).filePath(QStringLiteral("wydruk-%1.pdf").arg(count)));

        // Each chart kind, shown, named under the cursor, written to PNG, PDF and SVG, and printed after the table.
        window.bb_wszystkieClick();
        auto *kinds = window.findChild<QComboBox *>(QStringLiteral("cb_wykres"));
        window.findChild<QTabWidget *>(QStringLiteral("Pc_porownanie"))->setCurrentIndex(1);
        // Each name gives the chart's files and failure messages their names. The loop indexes
        // this list by kind, so the combo must hold at most four kinds.
        const QStringList names{"wspolczynnik", "aktywne", "struktura", "wielkosc"};
        for (int kind = 0; kind < kinds->count(); ++kind) {
            kinds->setCurrentIndex(kind);
            if (kind == 2)
                window.findChild<QRadioButton *>(QStringLiteral("rb_wartosci"))->setChecked(true);
            if (kind == 3)
                window.findChild<QComboBox *>(QStringLiteral("cb_wielkosc"))->setCurrentIndex(figure("PA_W"));
            ChartView *view = window.chartView();
            charts::Chart chart = view->chart();
            QVERIFY2(!chart.title.isEmpty(), qPrintable(names[kind]));
            // The first two kinds draw two line series each. Kind 2 draws one series of bars, and
            // kind 3 draws one line.
            QCOMPARE(chart.series.size(), kind < 2 ? 2 : 1);
            QCOMPARE(chart.type, kind == 2 ? charts::ChartType::Bars : charts::ChartType::Lines);
            if (kind != 2) {
                QCOMPARE(chart.categories.size(), count);
                if (count == 20)
                    QCOMPARE(chart.categories.first(), QStringLiteral("I pół. 2004"));
                // The cursor on a line's point names the period and the value.
                const QPainterPath line = view->drawing().linePath(0);
                if (count > 0)
                    QVERIFY(view->drawing().toolTipAt(line.elementAt(0)).startsWith(chart.categories.first()));
            } else {
                // One chart per breakdown, its categories from the top down.
                auto *breakdowns = window.findChild<QComboBox *>(QStringLiteral("cb_podzial"));
                QCOMPARE(breakdowns->count(), 8);
                // The loop runs from the last breakdown down to 0, so the chart left showing is
                // breakdown 0. Each breakdown must have as many categories as StatisticPairs
                // entries in its group.
                for (int b = breakdowns->count() - 1; b >= 0; --b) {
                    breakdowns->setCurrentIndex(b);
                    QCOMPARE(view->chart().categories.size(),
                             int(std::count_if(store::StatisticPairs.begin(), store::StatisticPairs.end(),
                                               [b](const store::StatisticPair &p) { return p.group == b; })));
                }
                chart = view->chart();
                QCOMPARE(chart.categories.first(), QStringLiteral("mikro"));
                // Breakdown 0 starts with "mikro". Because rb_wartosci was checked, its series is
                // in money.
                QCOMPARE(chart.series.first().unit, charts::Unit::Money);
            }
            // With periods, the line kinds print two charts and the other kinds print three. With
            // no periods, nothing is printed.
            QCOMPARE(window.printedCharts().size(), count == 0 ? 0 : kind < 2 ? 2 : 3);
            screenshot(window, QStringLiteral("wykres-%1-%2").arg(names[kind]).arg(count));
            const QString png = ws.path(names[kind] + QStringLiteral(".png"));
            QVERIFY(window.exportChart(png));
            // A PNG export is always 1200×800, whatever the window size.
            QCOMPARE(QImageReader(png).size(), QSize(1200, 800));
            // SVG is exported only when charts::writesSvg() reports support for it.
            if (charts::writesSvg())
                QVERIFY(window.exportChart(ws.path(names[kind] + QStringLiteral(".svg"))));
            const QString pdf = ws.path(names[kind] + QStringLiteral(".pdf"));
            QVERIFY(window.exportChart(pdf));
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(30000));
            // simplified() collapses any line breaks pdftotext puts inside the title, so the title
            // can still be found.
            const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
            QVERIFY2(shown.contains(chart.title.simplified()), qPrintable(shown));
        }
        // The whole run, including the exports and charts on an empty database, must record no
        // messages. If any are recorded, their texts are joined into the failure report.
        QVERIFY2(messages.entries().isEmpty(), qPrintable(messages.texts().join(u'|')));
    }
};

// QTEST_MAIN creates the QApplication that the windows need. The .moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(TestPeriodComparison)
#include "tst_periodcomparison.moc"
