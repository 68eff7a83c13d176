/*
 * Holds the value of every page field, keyed by control name, as text, a date or a NumericValue
 * according to its FieldSpec. It also tracks which stored fields changed since markUnmodified. The
 * constructor registers fields from the static spec tables plus statistics specs it builds into
 * m_sumSpecs; each Field keeps a pointer to its spec. Every setter emits fieldChanged, and the
 * recompute methods derive group sums and the loss ratio through the same setters. NumericValue
 * keeps an exact Money next to a double; the double carries Decimal values that have more decimals
 * than Money holds.
 */
#include "pagemodel.h"

#include "db/value.h"
#include "statisticpairs.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace store {

QString toQString(std::string_view text)
{
    // The size is passed, so the view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

namespace {

int decimalsOf(FieldKind kind)
{
    // Counts show no decimals; Money and Decimal fields show two.
    return kind == FieldKind::Count ? 0 : 2;
}

// The largest numbers a field takes, those its column holds: counts are INTEGER,
// amounts and rates DECIMAL(15,2). Within them the page's sums cannot overflow.
constexpr qint64 LargestCount = std::numeric_limits<qint32>::max();
// Both limits are exclusive and equal, one for doubles and one in Money units: 9 999 999 999
// 999,99 passes, 10 000 000 000 000 does not.
constexpr double AmountLimit = 1e13; // thirteen whole digits
constexpr qint64 AmountLimitUnits = qint64(10'000'000'000'000) * db::Money::Scale;

bool withinAmountRange(db::Money m)
{
    return m.units() > -AmountLimitUnits && m.units() < AmountLimitUnits;
}

// A value field of the statistics page; sums take the same kinds as their members.
FieldSpec statisticSpec(std::string_view control, bool count, std::string_view column)
{
    // Fields without a column (the group sums) get SaveAs::None, so they are neither stored nor
    // checked for changes.
    return {control, count ? FieldKind::Count : FieldKind::Decimal, column,
            column.empty() ? SaveAs::None : (count ? SaveAs::Integer : SaveAs::Currency), ""};
}

} // namespace

bool NumericValue::setText(const QString &text)
{
    // Blank text clears the value and counts as accepted.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        clear();
        return true;
    }
    if (m_kind == FieldKind::Count) {
        bool ok = false;
        // Count fields accept whole numbers only, within ±2147483647. "12,5" fails because
        // toLongLong rejects it.
        const qint64 n = t.toLongLong(&ok);
        if (!ok || n < -LargestCount || n > LargestCount)
            return false;
        setInteger(n);
        return true;
    }
    // Money's own parser is tried first. A Money field that it rejects fails outright; a Decimal
    // field falls through to a double.
    if (const auto m = db::Money::parse(t)) {
        if (!withinAmountRange(*m))
            return false;
        setMoney(*m);
        return true;
    }
    if (m_kind == FieldKind::Decimal) {
        // More decimals than money holds: a ratio read back from the database.
        QString plain = t;
        plain.replace(u',', u'.');
        bool ok = false;
        const double d = plain.toDouble(&ok);
        // NaN and infinities are rejected, as is any magnitude of 1e13 or more.
        if (ok && std::isfinite(d) && std::fabs(d) < AmountLimit) {
            setNumber(d);
            return true;
        }
    }
    return false;
}

void NumericValue::setInteger(qint64 value)
{
    setMoney(db::Money::fromWhole(value));
}

void NumericValue::setMoney(db::Money value)
{
    m_empty = false;
    // Counts are rounded to whole units; m_real mirrors the stored money.
    m_money = m_kind == FieldKind::Count ? value.rounded(0) : value;
    m_real = m_money.toDouble();
}

void NumericValue::setNumber(double value)
{
    m_empty = false;
    m_money = db::Money::fromDouble(value);
    if (m_kind == FieldKind::Count)
        m_money = m_money.rounded(0);
    // Decimal fields keep the double as given, so text() rounds from it. Other kinds take the
    // double from the money that was actually kept.
    m_real = m_kind == FieldKind::Decimal ? value : m_money.toDouble();
}

QString NumericValue::text() const
{
    if (m_empty)
        return QString();
    if (m_kind == FieldKind::Decimal) {
        // Rounded once, from the value itself: through four decimals first, 3.55497
        // would show as 3,56. Ties go away from zero, as for amounts.
        QString shown = QString::number(m_real, 'f', m_decimals);
        // "Zero" means no digit 1–9 is shown: -0.004 at two decimals formats as "-0.00" and
        // becomes "0,00".
        const bool zero = std::none_of(shown.cbegin(), shown.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
        if (zero && shown.startsWith(u'-'))
            shown.remove(0, 1); // no "-0,00"
        return shown.replace(u'.', u',');
    }
    return m_money.format(m_decimals, u',');
}

qint64 NumericValue::toInteger() const
{
    // Rounds to whole units, then divides by Scale to get the integer; an empty value gives 0.
    return m_empty ? 0 : m_money.rounded(0).units() / db::Money::Scale;
}

db::Money NumericValue::toMoney() const
{
    return m_empty ? db::Money() : m_money;
}

double NumericValue::toNumber() const
{
    return m_empty ? 0 : m_real;
}

// Fields are registered in this order: institution, rules, active/lost rows, capital, statistics.
PageModel::PageModel()
{
    for (const FieldSpec &s : InstitutionFields)
        add(s);
    for (const FieldSpec &s : RuleFields)
        add(s);
    for (const ActiveLostRow &r : ActiveLostRows) {
        add(r.count);
        add(r.value);
    }
    for (const FieldSpec &s : CapitalFields)
        add(s);
    // The statistics fields live in their own table; their specs are made here once.
    m_sumSpecs.reserve(StatisticPairs.size() * 2 + StatisticGroups.size() * 2);
    for (const StatisticPair &p : StatisticPairs) {
        m_sumSpecs.push_back(statisticSpec(p.countControl, true, p.countColumn));
        m_sumSpecs.push_back(statisticSpec(p.valueControl, false, p.valueColumn));
    }
    for (const StatisticGroup &g : StatisticGroups) {
        m_sumSpecs.push_back(statisticSpec(g.countSum, true, {}));
        m_sumSpecs.push_back(statisticSpec(g.valueSum, false, {}));
    }
    for (const FieldSpec &s : m_sumSpecs)
        add(s);
}

void PageModel::add(const FieldSpec &spec)
{
    Field f;
    f.spec = &spec;
    // Text and Date fields keep a default NumericValue.
    if (spec.kind == FieldKind::Count || spec.kind == FieldKind::Money || spec.kind == FieldKind::Decimal)
        f.numeric = NumericValue(spec.kind, decimalsOf(spec.kind));
    // A control that appears twice keeps the later spec, since insert replaces the earlier entry.
    m_fields.insert(toQString(spec.control), f);
}

void PageModel::assignFrom(const PageModel &other)
{
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        // other.field() throws for a control it lacks. Two models built by this constructor hold
        // the same controls.
        const Field &source = other.field(it.key());
        it->text = source.text;
        it->date = source.date;
        it->numeric = source.numeric;
    }
    // Signals are sent only after every field is copied, so a listener sees the complete new
    // state.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        emit fieldChanged(it.key());
    // Keys from both models are collected, so controls whose item lists disappear are notified
    // too.
    QStringList changedItems = m_items.keys() + other.m_items.keys();
    changedItems.removeDuplicates();
    m_items = other.m_items;
    for (const QString &control : std::as_const(changedItems))
        emit itemsChanged(control);
    setCapitalSources(other.m_capitalSources);
}

void PageModel::copyField(const PageModel &other, const QString &control)
{
    Field &f = field(control);
    const Field &source = other.field(control);
    f.text = source.text;
    f.date = source.date;
    f.numeric = source.numeric;
    emit fieldChanged(control);
}

PageModel::Field &PageModel::field(const QString &control)
{
    auto it = m_fields.find(control);
    if (it == m_fields.end())
        throw std::logic_error("no page field " + control.toStdString());
    return *it;
}

const PageModel::Field &PageModel::field(const QString &control) const
{
    auto it = m_fields.find(control);
    if (it == m_fields.end())
        throw std::logic_error("no page field " + control.toStdString());
    return *it;
}

FieldKind PageModel::kind(const QString &control) const
{
    return field(control).spec->kind;
}

const FieldSpec &PageModel::spec(const QString &control) const
{
    return *field(control).spec;
}

QString PageModel::text(const QString &control) const
{
    const Field &f = field(control);
    switch (f.spec->kind) {
    case FieldKind::Text:
        return f.text;
    case FieldKind::Date:
        return db::shortDateText(f.date);
    default:
        return f.numeric.text();
    }
}

QString PageModel::shownText(const QString &control) const
{
    const QString t = text(control);
    const FieldSpec &s = spec(control);
    // The suffix is added only to non-empty text.
    return t.isEmpty() || s.suffix.empty() ? t : t + toQString(s.suffix);
}

bool PageModel::setText(const QString &control, const QString &text)
{
    Field &f = field(control);
    bool ok = true;
    switch (f.spec->kind) {
    case FieldKind::Text:
        // Unchanged text returns without a signal. Dates and numbers always emit one.
        if (f.text == text)
            return true;
        f.text = text;
        break;
    case FieldKind::Date: {
        const QDate d = db::parseShortDate(text);
        // Unparsable non-blank text stores an invalid QDate, which clears the field, and reports
        // false.
        ok = d.isValid() || text.trimmed().isEmpty();
        f.date = d;
        break;
    }
    default:
        ok = f.numeric.setText(text);
        // A rejected number clears the field so the old value does not linger. The signal is still
        // emitted.
        if (!ok)
            f.numeric.clear();
        break;
    }
    emit fieldChanged(control);
    return ok;
}

QDate PageModel::date(const QString &control) const
{
    return field(control).date;
}

void PageModel::setDate(const QString &control, QDate date)
{
    field(control).date = date;
    emit fieldChanged(control);
}

const NumericValue &PageModel::numeric(const QString &control) const
{
    return field(control).numeric;
}

void PageModel::setInteger(const QString &control, qint64 value)
{
    field(control).numeric.setInteger(value);
    emit fieldChanged(control);
}

void PageModel::setMoney(const QString &control, db::Money value)
{
    field(control).numeric.setMoney(value);
    emit fieldChanged(control);
}

void PageModel::setNumber(const QString &control, double value)
{
    field(control).numeric.setNumber(value);
    emit fieldChanged(control);
}

void PageModel::clear(const QString &control)
{
    Field &f = field(control);
    f.text.clear();
    f.date = QDate();
    f.numeric.clear();
    emit fieldChanged(control);
}

namespace {
bool isStored(const FieldSpec &spec)
{
    return spec.saveAs != SaveAs::None && !spec.column.empty();
}
} // namespace

bool PageModel::isModified() const
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        // Compares shown text with the snapshot. A stored field missing from the snapshot is
        // compared with an empty string, so before any markUnmodified every non-empty stored field
        // counts as modified.
        if (isStored(*it->spec) && text(it.key()) != m_unmodified.value(it.key()))
            return true;
    }
    return false;
}

QStringList PageModel::modifiedControls() const
{
    return changedIn(*this);
}

QStringList PageModel::changedIn(const PageModel &other) const
{
    // Page order first, then all controls sorted. The contains check drops the repeats that `rest`
    // brings back. Takes other's text but this model's snapshot.
    QStringList order = institutionControls() + ruleControls() + statisticsControls() + activeLostControls();
    QStringList rest = m_fields.keys();
    rest.sort();
    order += rest;
    QStringList modified;
    for (const QString &control : std::as_const(order)) {
        const auto it = m_fields.constFind(control);
        if (it != m_fields.cend() && isStored(*it->spec) && !modified.contains(control)
            && other.text(control) != m_unmodified.value(control))
            modified << control;
    }
    return modified;
}

void PageModel::markUnmodified()
{
    m_unmodified.clear();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (isStored(*it->spec))
            m_unmodified.insert(it.key(), text(it.key()));
    }
}

void PageModel::setItems(const QString &control, const QStringList &items)
{
    // Called only so that an unknown control throws before its items are stored.
    field(control);
    m_items.insert(control, items);
    emit itemsChanged(control);
}

void PageModel::setCapitalSources(QList<CapitalSource> sources)
{
    m_capitalSources = std::move(sources);
    emit capitalSourcesChanged();
}

void PageModel::recomputeCountSum(int group)
{
    // Only pairs marked splitsLoans are summed. The total is written through setInteger, so the
    // sum field also emits fieldChanged.
    qint64 total = 0;
    // A column that only counts a part of another ("w tym …") is in that one already.
    for (const StatisticPair &p : StatisticPairs) {
        if (p.group == group && p.splitsLoans)
            total += integer(toQString(p.countControl));
    }
    setInteger(toQString(StatisticGroups[group].countSum), total);
}

void PageModel::recomputeValueSum(int group)
{
    db::Money total;
    for (const StatisticPair &p : StatisticPairs) {
        if (p.group == group && p.splitsLoans)
            total += money(toQString(p.valueControl));
    }
    setMoney(toQString(StatisticGroups[group].valueSum), total);
}

void PageModel::recomputeAllSums()
{
    for (int g = 0; g < int(StatisticGroups.size()); ++g) {
        recomputeCountSum(g);
        recomputeValueSum(g);
    }
}

void PageModel::recomputeLossRatio(bool byValue)
{
    // Fixed rows: 0 is active, 5 is lost and 6 is the ratio, as a percentage. With active 200
    // 000,00 and lost 5 000,00 the ratio is 5000 / 200000 × 100 = 2.5. A zero base gives 0 instead
    // of dividing by zero.
    const ActiveLostRow &active = ActiveLostRows[0];
    const ActiveLostRow &lost = ActiveLostRows[5];
    const ActiveLostRow &ratio = ActiveLostRows[6];
    if (byValue) {
        const db::Money whole = money(toQString(active.value.control));
        setNumber(toQString(ratio.value.control),
                  whole.isZero() ? 0 : money(toQString(lost.value.control)).toDouble() / whole.toDouble() * 100);
    } else {
        const qint64 whole = integer(toQString(active.count.control));
        setNumber(toQString(ratio.count.control),
                  whole == 0 ? 0 : double(integer(toQString(lost.count.control))) / double(whole) * 100);
    }
}

QStringList PageModel::institutionControls()
{
    QStringList out;
    for (const FieldSpec &s : InstitutionFields)
        out << toQString(s.control);
    return out;
}

QStringList PageModel::ruleControls()
{
    QStringList out;
    for (const FieldSpec &s : RuleFields)
        out << toQString(s.control);
    return out;
}

QStringList PageModel::statisticsControls()
{
    QStringList out;
    // Per group: its counts, the count sum, its values, then the value sum.
    for (int g = 0; g < int(StatisticGroups.size()); ++g) {
        for (const StatisticPair &p : StatisticPairs) {
            if (p.group == g)
                out << toQString(p.countControl);
        }
        out << toQString(StatisticGroups[g].countSum);
        for (const StatisticPair &p : StatisticPairs) {
            if (p.group == g)
                out << toQString(p.valueControl);
        }
        out << toQString(StatisticGroups[g].valueSum);
    }
    return out;
}

QStringList PageModel::activeLostControls()
{
    QStringList out;
    // Count before value for each row.
    for (const ActiveLostRow &r : ActiveLostRows)
        out << toQString(r.count.control) << toQString(r.value.control);
    return out;
}

} // namespace store
