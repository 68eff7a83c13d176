/*
 * A dialog that compares all stored periods. The range bar chooses the first and last period
 * shown, the table tab shows m_comparison, and the chart tab draws whatever chart kind, figure,
 * period and breakdown its controls select. The shown range is the shared state: setRange hands it
 * to m_comparison, sets both range combos from what the model reports back, and redraws the chart.
 * Chart controls redraw through chartChoiceChanged. CSV export, chart files and printing all pass
 * through m_guard, and their failures are reported through m_messages.
 */
#include "periodcomparisonwindow.h"

#include "charts/chartfiles.h"
#include "chartview.h"
#include "common/messages.h"
#include "exportfiles.h"
#include "frozencolumntable.h"
#include "reportpreview.h"
#include "store/pagemodel.h"
#include "store/statisticpairs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// This returns the same widget, so creating, naming and storing a widget fit in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A combo box of long captions takes the width the window can spare, down to a
// few words, rather than widen the window beyond a small screen.
void shrinkable(QComboBox *combo)
{
    // The size hint comes from 24 characters instead of the longest caption, and the width is
    // capped at 360 px.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(24);
    combo->setMaximumWidth(360);
}

} // namespace

PeriodComparisonWindow::PeriodComparisonWindow(QList<store::PeriodFigures> periods, Messages &messages,
                                               output::OutputGuard guard, QWidget *parent)
    : QDialog(parent), m_periods(std::move(periods)), m_messages(messages), m_guard(std::move(guard))
{
    setObjectName(QStringLiteral("PorownanieOkresow"));
    setWindowTitle(QStringLiteral("Porównanie okresów"));
    // The periods must reach the model before buildRangeBar reads showChanges and buildTablePage
    // attaches the model to the table.
    m_comparison.setPeriods(m_periods);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildRangeBar());
    Pc_porownanie = named(new QTabWidget, "Pc_porownanie");
    Pc_porownanie->addTab(buildTablePage(), QStringLiteral("Tabela"));
    Pc_porownanie->addTab(buildChartPage(), QStringLiteral("Wykresy"));
    layout->addWidget(Pc_porownanie, 1);
    auto *foot = new QHBoxLayout;
    foot->addWidget(new QLabel(m_periods.isEmpty()
                                   ? QStringLiteral("Baza danych nie zawiera żadnego okresu.")
                                   : QStringLiteral("Okresów w bazie danych: %1").arg(m_periods.size())));
    foot->addStretch(1);
    auto *close = named(new QPushButton(QStringLiteral("Zamknij")), "bb_zamknij");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(close);
    layout->addLayout(foot);

    // With 5 periods the range is 0 to 4, so all are shown. With none, setRange is skipped and the
    // range combos stay empty.
    if (!m_periods.isEmpty())
        setRange(0, int(m_periods.size()) - 1);
    // For an empty list this draws the chart once, because setRange, which would otherwise draw
    // it, was not called.
    showChart();
}

QWidget *PeriodComparisonWindow::buildRangeBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    cb_od_okres = named(new QComboBox, "cb_od_okres");
    cb_do_okres = named(new QComboBox, "cb_do_okres");
    // Both combos list the same labels in the same order, so their indexes are positions in
    // m_periods.
    for (const store::PeriodFigures &p : std::as_const(m_periods)) {
        cb_od_okres->addItem(store::periodLabel(p));
        cb_do_okres->addItem(store::periodLabel(p));
    }
    bb_wszystkie = named(new QPushButton(QStringLiteral("Wszystkie okresy")), "bb_wszystkie");
    cx_zmiany = named(new QCheckBox(QStringLiteral("Zmiana względem poprzedniego okresu")), "cx_zmiany");
    cx_zmiany->setChecked(m_comparison.showChanges());
    row->addWidget(new QLabel(QStringLiteral("Okresy od")));
    row->addWidget(cb_od_okres);
    row->addWidget(new QLabel(QStringLiteral("do")));
    row->addWidget(cb_do_okres);
    row->addWidget(bb_wszystkie);
    row->addSpacing(20);
    row->addWidget(cx_zmiany);
    row->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{cb_od_okres, cb_do_okres, bb_wszystkie})
        w->setEnabled(m_periods.size() > 1);
    // activated fires only on the user's choice and not on setCurrentIndex, so setRange setting
    // the combos does not call rangeChanged again.
    connect(cb_od_okres, &QComboBox::activated, this, &PeriodComparisonWindow::rangeChanged);
    connect(cb_do_okres, &QComboBox::activated, this, &PeriodComparisonWindow::rangeChanged);
    connect(bb_wszystkie, &QPushButton::clicked, this, &PeriodComparisonWindow::bb_wszystkieClick);
    // Toggling changes only the model's columns; the chart is not redrawn.
    connect(cx_zmiany, &QCheckBox::toggled, this, [this](bool on) { m_comparison.setShowChanges(on); });
    return bar;
}

QWidget *PeriodComparisonWindow::buildTablePage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *table = named(new FrozenColumnTable, "tv_porownanie");
    named(table->frozenView(), "tv_porownanie_pozycja");
    tv_porownanie = table;
    tv_porownanie->setModel(&m_comparison);
    tv_porownanie->verticalHeader()->hide();
    // Each row is the font's height plus 6 px, because word wrap is off and rows hold a single
    // line.
    tv_porownanie->verticalHeader()->setDefaultSectionSize(tv_porownanie->fontMetrics().height() + 6);
    tv_porownanie->setWordWrap(false);
    tv_porownanie->setAlternatingRowColors(true);
    tv_porownanie->horizontalHeader()->setDefaultSectionSize(110);
    tv_porownanie->setColumnWidth(0, 420);
    tv_porownanie->setColumnWidth(1, 45);
    // The first two column widths are applied again after every reset of the comparison model.
    connect(&m_comparison, &QAbstractItemModel::modelReset, this, [this] {
        tv_porownanie->setColumnWidth(0, 420);
        tv_porownanie->setColumnWidth(1, 45);
    });
    column->addWidget(tv_porownanie, 1);
    auto *buttons = new QHBoxLayout;
    bb_csv = named(new QPushButton(QStringLiteral("Eksport do CSV")), "bb_csv");
    bb_drukuj = named(new QPushButton(QStringLiteral("Drukuj")), "bb_drukuj");
    connect(bb_csv, &QPushButton::clicked, this, &PeriodComparisonWindow::bb_csvClick);
    connect(bb_drukuj, &QPushButton::clicked, this, &PeriodComparisonWindow::bb_drukujClick);
    buttons->addWidget(bb_csv);
    buttons->addWidget(bb_drukuj);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return page;
}

QWidget *PeriodComparisonWindow::buildChartPage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    auto *controls = new QFormLayout;
    cb_wykres = named(new QComboBox, "cb_wykres");
    // The items follow the order of charts::ChartKind, because chartChoice casts the current index
    // to that enum.
    cb_wykres->addItems({QStringLiteral("Współczynnik strat"), QStringLiteral("Pożyczki aktywne (liczba i wartość)"),
                         QStringLiteral("Struktura pożyczek w okresie"), QStringLiteral("Wybrana wielkość")});
    controls->addRow(QStringLiteral("Wykres"), cb_wykres);

    cb_wielkosc = named(new QComboBox, "cb_wielkosc");
    for (const store::HistoryFigure &f : store::historyFigures())
        cb_wielkosc->addItem(f.caption(), f.column);
    shrinkable(cb_wielkosc);
    l_wielkosc = new QLabel(QStringLiteral("Wielkość"));
    controls->addRow(l_wielkosc, cb_wielkosc);

    cb_okres = named(new QComboBox, "cb_okres");
    for (const store::PeriodFigures &p : std::as_const(m_periods))
        cb_okres->addItem(store::periodLabel(p));
    // The latest period is preselected. This happens before the signal is connected, so it does
    // not redraw; with no periods the index is -1.
    cb_okres->setCurrentIndex(int(m_periods.size()) - 1);
    l_okres = new QLabel(QStringLiteral("Okres"));
    controls->addRow(l_okres, cb_okres);

    cb_podzial = named(new QComboBox, "cb_podzial");
    for (const store::StatisticGroup &g : store::StatisticGroups)
        cb_podzial->addItem(store::toQString(g.heading));
    shrinkable(cb_podzial);
    l_podzial = new QLabel(QStringLiteral("Podział"));
    controls->addRow(l_podzial, cb_podzial);

    rb_liczby = named(new QRadioButton(QStringLiteral("Liczba pożyczek")), "rb_liczby");
    rb_wartosci = named(new QRadioButton(QStringLiteral("Wartość pożyczek")), "rb_wartosci");
    // The button group makes the two buttons exclusive. Only rb_liczby is connected, and that is
    // enough, because checking either button toggles it.
    rb_liczby->setChecked(true);
    auto *measures = new QButtonGroup(page);
    measures->addButton(rb_liczby);
    measures->addButton(rb_wartosci);
    controls->addRow(QString(), rb_liczby);
    controls->addRow(QString(), rb_wartosci);

    bb_png = named(new QPushButton(QStringLiteral("Zapisz jako PNG")), "bb_png");
    bb_pdf = named(new QPushButton(QStringLiteral("Zapisz jako PDF")), "bb_pdf");
    bb_svg = named(new QPushButton(QStringLiteral("Zapisz jako SVG")), "bb_svg");
    controls->addRow(QString(), bb_png);
    controls->addRow(QString(), bb_pdf);
    controls->addRow(QString(), bb_svg);
    // The SVG button appears only when the charts code can write SVG.
    bb_svg->setVisible(charts::writesSvg());
    connect(bb_png, &QPushButton::clicked, this, &PeriodComparisonWindow::bb_pngClick);
    connect(bb_pdf, &QPushButton::clicked, this, &PeriodComparisonWindow::bb_pdfClick);
    connect(bb_svg, &QPushButton::clicked, this, &PeriodComparisonWindow::bb_svgClick);

    // currentIndexChanged also fires when a combo is changed in code.
    for (QComboBox *combo : {cb_wykres, cb_wielkosc, cb_okres, cb_podzial})
        connect(combo, &QComboBox::currentIndexChanged, this, &PeriodComparisonWindow::chartChoiceChanged);
    connect(rb_liczby, &QRadioButton::toggled, this, &PeriodComparisonWindow::chartChoiceChanged);

    auto *left = new QVBoxLayout;
    left->addLayout(controls);
    left->addStretch(1);
    row->addLayout(left);
    cv_wykres = named(new ChartView, "cv_wykres");
    row->addWidget(cv_wykres, 1);
    // This sets which controls are visible for the first chart kind and draws the first chart.
    chartChoiceChanged();
    return page;
}

// The combos are set from firstShown and lastShown, not from the arguments, so they show the range
// the model kept.
void PeriodComparisonWindow::setRange(int first, int last)
{
    m_comparison.setRange(first, last);
    cb_od_okres->setCurrentIndex(m_comparison.firstShown());
    cb_do_okres->setCurrentIndex(m_comparison.lastShown());
    showChart();
}

void PeriodComparisonWindow::rangeChanged()
{
    // Either combo sends both current indexes, so the other end of the range stays as it was.
    setRange(cb_od_okres->currentIndex(), cb_do_okres->currentIndex());
}

void PeriodComparisonWindow::bb_wszystkieClick()
{
    setRange(0, int(m_periods.size()) - 1);
}

// max(0, …) turns an empty combo's -1 into 0 for the figure and the breakdown; the period keeps -1
// when there are no periods.
charts::ChartChoice PeriodComparisonWindow::chartChoice() const
{
    charts::ChartChoice choice;
    choice.kind = charts::ChartKind(cb_wykres->currentIndex());
    choice.figure = std::max(0, cb_wielkosc->currentIndex());
    choice.period = cb_okres->currentIndex();
    choice.breakdown = std::max(0, cb_podzial->currentIndex());
    choice.values = rb_wartosci->isChecked();
    return choice;
}

void PeriodComparisonWindow::chartChoiceChanged()
{
    const charts::ChartKind kind = chartChoice().kind;
    const bool figure = kind == charts::ChartKind::Figure;
    const bool breakdown = kind == charts::ChartKind::Breakdown;
    // The figure combo is shown only for the Figure kind. The period, breakdown and measure
    // controls are shown only for Breakdown, and any other kind hides both sets.
    for (QWidget *w : std::initializer_list<QWidget *>{l_wielkosc, cb_wielkosc})
        w->setVisible(figure);
    for (QWidget *w :
         std::initializer_list<QWidget *>{l_okres, cb_okres, l_podzial, cb_podzial, rb_liczby, rb_wartosci})
        w->setVisible(breakdown);
    showChart();
}

void PeriodComparisonWindow::showChart()
{
    // Drawing is skipped until buildChartPage has created the view.
    if (cv_wykres)
        cv_wykres->setChart(
            charts::makeChart(m_periods, chartChoice(), m_comparison.firstShown(), m_comparison.lastShown()));
}

QList<charts::Chart> PeriodComparisonWindow::printedCharts() const
{
    // With no periods nothing is printed besides the table.
    if (m_periods.isEmpty())
        return {};
    return charts::printedCharts(m_periods, chartChoice(), m_comparison.firstShown(), m_comparison.lastShown());
}

bool PeriodComparisonWindow::exportCsv(const QString &path)
{
    return exportCsvFile(path, m_comparison.csvRows(), m_guard, m_messages);
}

bool PeriodComparisonWindow::exportChart(const QString &path)
{
    try {
        const std::optional<output::FileKind> kind = charts::chartFileKind(path);
        // An unknown file kind or a refused approval returns false without writing anything.
        if (!kind || !m_guard.approve(path, *kind, m_messages))
            return false;
        // The file gets the chart the view already shows, not a newly built one.
        charts::writeChartFile(cv_wykres->chart(), path);
        return true;
    } catch (const std::exception &error) {
        showFailure(m_messages, error);
        return false;
    }
}

void PeriodComparisonWindow::bb_csvClick()
{
    const QString path = askSavePath(this, QStringLiteral("Eksport do CSV"), QStringLiteral("Pliki CSV (*.csv)"),
                                     QStringLiteral(".csv"), QStringLiteral("Porownanie_okresow.csv"));
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty())
        exportCsv(path);
}

void PeriodComparisonWindow::bb_drukujClick()
{
    // The preview shows the table's sheet followed by pages of the charts for the current choice
    // and range.
    ReportPreview::showModal(m_comparison.sheet(), reports::SheetKind::ImportReport, m_messages, m_guard, this,
                             charts::chartPages(printedCharts()), QStringLiteral("Porownanie_okresow.pdf"));
}

void PeriodComparisonWindow::askAndExportChart(const QString &caption, const QString &filter, const QString &suffix)
{
    // The suggested name is "Wykres" plus the suffix, for example "Wykres.png".
    const QString path = askSavePath(this, caption, filter, suffix, QStringLiteral("Wykres") + suffix);
    if (!path.isEmpty())
        exportChart(path);
}

void PeriodComparisonWindow::bb_pngClick()
{
    askAndExportChart(QStringLiteral("Zapisz wykres jako PNG"), QStringLiteral("Obrazy PNG (*.png)"),
                      QStringLiteral(".png"));
}

void PeriodComparisonWindow::bb_pdfClick()
{
    askAndExportChart(QStringLiteral("Zapisz wykres jako PDF"), QStringLiteral("Pliki PDF (*.pdf)"),
                      QStringLiteral(".pdf"));
}

void PeriodComparisonWindow::bb_svgClick()
{
    askAndExportChart(QStringLiteral("Zapisz wykres jako SVG"), QStringLiteral("Rysunki SVG (*.svg)"),
                      QStringLiteral(".svg"));
}
