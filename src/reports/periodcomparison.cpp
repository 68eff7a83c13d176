/*
 * Compares stored figures across a chosen span of periods as a Qt table model. The constructor
 * lays out the rows once from store::historyFigures(): a heading row for each page and for each
 * breakdown group, then one row per figure. setPeriods, setRange and setShowChanges reset the
 * model; after the caption and unit columns, each shown period takes columnsPerPeriod() columns,
 * which columnRole maps back to a period and a part. cellText produces every cell, in reading
 * style for views and the printed sheet and in plain style for CSV, including changes against the
 * period stored just before.
 */
#include "periodcomparison.h"

#include "common/numberformat.h"
#include "store/periods.h"

#include <QFont>
#include <QLocale>

#include <cmath>

namespace reports {

namespace {

// Only the reading style marks the sign through numbers::signedChange; the plain style leaves the
// text exactly as given.
QString signedText(const QString &text, bool positive, NumberStyle style)
{
    return style == NumberStyle::Reading ? numbers::signedChange(text, positive) : text;
}

QString percentText(double percent, NumberStyle style)
{
    // Plain percents keep two decimals with a comma, so 12.5 becomes "12,50". Reading percents
    // keep one decimal and pass whether they are above zero on to the sign mark.
    if (style == NumberStyle::Plain)
        return QString::number(percent, 'f', 2).replace(u'.', u',');
    return signedText(numbers::decimal(percent, 1), percent > 0, style);
}

bool isPositive(const store::FigureValue &value)
{
    // A variant holding none of the three kinds counts as not positive.
    if (const auto *count = std::get_if<qint64>(&value))
        return *count > 0;
    if (const auto *money = std::get_if<db::Money>(&value))
        return *money > db::Money();
    if (const auto *ratio = std::get_if<double>(&value))
        return *ratio > 0;
    return false;
}

} // namespace

QString figureText(const store::FigureValue &value, NumberStyle style)
{
    const bool reading = style == NumberStyle::Reading;
    // Each kind has a reading form from numbers:: and a plain form: counts as bare digits, amounts
    // with two decimals and a comma. A variant holding none of the kinds gives an empty cell.
    if (const auto *count = std::get_if<qint64>(&value))
        return reading ? numbers::count(*count) : QString::number(*count);
    if (const auto *money = std::get_if<db::Money>(&value))
        return reading ? numbers::money(*money) : money->format(2, u',');
    if (const auto *ratio = std::get_if<double>(&value))
        // Plain: the shortest text that reads back as the very number stored.
        return reading ? numbers::decimal(*ratio, 2)
                       : QString::number(*ratio, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
    return {};
}

FigureChange figureChange(const store::FigureValue &previous, const store::FigureValue &current)
{
    // A change from zero has no percent: 0 to 5 gives difference 5 and none. Dividing by the
    // absolute base keeps a rise positive, so -4 to -2 gives (-2 + 4) * 100 / 4 = 50.
    const auto percentOf = [](double before, double after) -> std::optional<double> {
        if (before == 0)
            return std::nullopt;
        return (after - before) * 100 / std::fabs(before);
    };
    // Both values of one kind: counts and amounts subtract exactly; the percent is a ratio.
    const auto change = [&](auto kind, auto toDouble) -> std::optional<FigureChange> {
        using T = decltype(kind);
        const T *before = std::get_if<T>(&previous);
        const T *after = std::get_if<T>(&current);
        // When the two periods hold different kinds, or either holds none, this kind yields
        // nothing and the caller tries the next; if no kind matches, the change is a default
        // FigureChange.
        if (!before || !after)
            return std::nullopt;
        // An amount's difference stays an amount; only its percent is worked out from the raw
        // units as doubles.
        return FigureChange{*after - *before, percentOf(toDouble(*before), toDouble(*after))};
    };
    if (auto c = change(qint64(), [](qint64 v) { return double(v); }))
        return *c;
    if (auto c = change(db::Money(), [](db::Money m) { return double(m.units()); }))
        return *c;
    if (auto c = change(0.0, [](double d) { return d; }))
        return *c;
    return {};
}

PeriodComparison::PeriodComparison(QObject *parent) : QAbstractTableModel(parent)
{
    const QList<store::HistoryFigure> &figures = store::historyFigures();
    QString page;
    QString group;
    // Figures are walked in stored order and a heading is added whenever the page or group differs
    // from the previous figure's, so figures of one page or group must be adjacent to share one
    // heading.
    for (int i = 0; i < figures.size(); ++i) {
        const store::HistoryFigure &f = figures[i];
        if (f.page != page) {
            page = f.page;
            // A heading row carries figure -1; cellText and data treat any negative figure as a
            // heading.
            m_rows.append({page, -1});
        }
        // The breakdowns of "Dane zbiorcze" head their categories; the items of the
        // second page carry their number and caption in every row.
        if (f.breakdown >= 0 && f.group != group) {
            group = f.group;
            m_rows.append({group, -1});
        }
        // A figure row keeps its index into historyFigures(), which is also its index into each
        // period's values.
        m_rows.append({QString(), i});
    }
}

void PeriodComparison::setPeriods(QList<store::PeriodFigures> periods)
{
    // A new list of periods shows all of them from first to last; an empty list leaves m_last at
    // -1 and shownCount at whatever that yields.
    beginResetModel();
    m_periods = std::move(periods);
    m_first = 0;
    m_last = int(m_periods.size()) - 1;
    endResetModel();
}

void PeriodComparison::setRange(int first, int last)
{
    // Without periods there is no range to set, and the model stays as it is.
    if (m_periods.isEmpty())
        return;
    const int top = int(m_periods.size()) - 1;
    // Out-of-range ends are clamped and swapped ends put in order: with five periods, setRange(7,
    // 2) shows periods 2 to 4.
    first = std::clamp(first, 0, top);
    last = std::clamp(last, 0, top);
    beginResetModel();
    m_first = std::min(first, last);
    m_last = std::max(first, last);
    endResetModel();
}

void PeriodComparison::setShowChanges(bool show)
{
    // The reset makes views ask again for the columns and cells under the new setting.
    beginResetModel();
    m_showChanges = show;
    endResetModel();
}

PeriodComparison::ColumnRole PeriodComparison::columnRole(int column) const
{
    // Column 0 is the caption; every other column before CaptionColumns is the unit.
    if (column < CaptionColumns)
        return {-1, column == 0 ? ColumnRole::Caption : ColumnRole::Unit};
    const int offset = column - CaptionColumns;
    ColumnRole role;
    // With columnsPerPeriod() of 3 and two caption columns, column 7 is offset 5: period m_first +
    // 1, remainder 2, the percent.
    role.period = m_first + offset / columnsPerPeriod();
    switch (offset % columnsPerPeriod()) {
    case 0:
        role.part = ColumnRole::Value;
        break;
    case 1:
        role.part = ColumnRole::Difference;
        break;
    default:
        role.part = ColumnRole::Percent;
        break;
    }
    return role;
}

QString PeriodComparison::headerText(int column) const
{
    const ColumnRole role = columnRole(column);
    switch (role.part) {
    case ColumnRole::Caption:
        return QStringLiteral("Pozycja");
    case ColumnRole::Unit:
        return QStringLiteral("J.m.");
    case ColumnRole::Value:
        // Value columns are headed by their period's label; the change columns repeat a fixed
        // heading.
        return store::periodLabel(m_periods.at(role.period));
    case ColumnRole::Difference:
        return QStringLiteral("Zmiana");
    case ColumnRole::Percent:
        return QStringLiteral("Zmiana %");
    }
    return {};
}

QString PeriodComparison::cellText(int row, int column, NumberStyle style) const
{
    const Row &r = m_rows.at(row);
    const ColumnRole role = columnRole(column);
    // Heading rows show their text only in the caption column and leave every other cell empty.
    if (r.figure < 0)
        return role.part == ColumnRole::Caption ? r.heading : QString();
    const store::HistoryFigure &figure = store::historyFigures().at(r.figure);
    switch (role.part) {
    case ColumnRole::Caption:
        return figure.caption();
    case ColumnRole::Unit:
        return figure.unit();
    case ColumnRole::Value:
        return figureText(m_periods.at(role.period).values.at(r.figure), style);
    case ColumnRole::Difference:
    case ColumnRole::Percent:
        break;
    }
    // The change against the period stored before, shown or not; the first period has none.
    if (role.period == 0)
        return {};
    const FigureChange change =
        figureChange(m_periods.at(role.period - 1).values.at(r.figure), m_periods.at(role.period).values.at(r.figure));
    if (role.part == ColumnRole::Percent)
        return change.percent ? percentText(*change.percent, style) : QString();
    // The difference keeps the kind of the figures, so it formats as they do, and its sign mark
    // follows isPositive.
    return signedText(figureText(change.difference, style), isPositive(change.difference), style);
}

QList<QStringList> PeriodComparison::csvRows() const
{
    // The CSV gets the header row, then every model row, headings included, all in plain style.
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < columnCount(); ++c)
        header << headerText(c);
    rows << header;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << cellText(r, c, NumberStyle::Plain);
        rows << cells;
    }
    return rows;
}

ReportSheet PeriodComparison::sheet() const
{
    ReportSheet sheet;
    sheet.titleLines << QStringLiteral("Porównanie okresów");
    // The captions of the rows read from the left; the figures stay right-aligned.
    sheet.list = ReportSheet::ListLayout{{0}};
    // With no periods only the caption columns remain, and the second title line says the database
    // holds none.
    if (shownCount() > 0)
        sheet.titleLines << QStringLiteral("Okresy od %1 do %2")
                                .arg(store::periodLabel(m_periods.at(m_first)),
                                     store::periodLabel(m_periods.at(m_last)));
    else
        sheet.titleLines << QStringLiteral("Baza danych nie zawiera żadnego okresu.");
    for (int c = 0; c < columnCount(); ++c)
        sheet.setCell(c, 0, headerText(c));
    // Sheet row 0 holds the headers, so model row r goes to sheet row r + 1.
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c)
            sheet.setCell(c, r + 1, cellText(r, c, NumberStyle::Reading));
    }
    return sheet;
}

int PeriodComparison::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PeriodComparison::columnCount(const QModelIndex &parent) const
{
    // The column count grows with the number of shown periods, times the columns each one takes.
    return parent.isValid() ? 0 : CaptionColumns + shownCount() * columnsPerPeriod();
}

QVariant PeriodComparison::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column(), NumberStyle::Reading);
    case Qt::TextAlignmentRole:
        // Caption and unit columns read from the left; figures and changes are right-aligned.
        return index.column() < CaptionColumns ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        // Heading rows are bold; figure rows keep the view's font.
        if (r.figure < 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        // Only figure rows in the caption column get a tooltip, naming the caption, its group and
        // its column.
        if (r.figure >= 0 && index.column() == 0) {
            const store::HistoryFigure &f = store::historyFigures().at(r.figure);
            return f.caption() + u'\n' + f.group + QStringLiteral(" (") + f.column + u')';
        }
        return {};
    default:
        return {};
    }
}

QVariant PeriodComparison::headerData(int section, Qt::Orientation orientation, int role) const
{
    // There are no vertical headers.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::ToolTipRole) {
        const ColumnRole c = columnRole(section);
        // Value columns show the period's dates in the tooltip; change columns name the period
        // they are compared with.
        if (c.part == ColumnRole::Value)
            return QStringLiteral("Okres od %1 do %2")
                .arg(store::FormatDateYMD(m_periods.at(c.period).first),
                     store::FormatDateYMD(m_periods.at(c.period).last));
        if (c.part == ColumnRole::Difference || c.part == ColumnRole::Percent)
            return c.period > 0
                       ? QStringLiteral("Zmiana względem okresu %1").arg(store::periodLabel(m_periods.at(c.period - 1)))
                       : QStringLiteral("Wcześniejszego okresu nie ma w bazie danych");
    }
    return {};
}

} // namespace reports
