/*
 * Moves the period's pages between the PageModel and the database tables Dane_Inst, AKT_STR,
 * ZASADY, POZYCZKI and DANE_KAP. Each table's fields are lists of FieldSpec pointers. Loads read
 * the first row of a select into the model field by field. Saves build UPDATE or INSERT statements
 * whose :dN placeholders are numbered in the order their values are bound. A FieldSet can limit a
 * save to the controls it names. LoadPeriod and SavePeriod run the per-table steps in a fixed
 * order; SavePeriod and the delete-then-write steps run inside a db::AtomicWork, so the
 * commitRetaining calls of their steps wait for the whole unit.
 */
#include "periodstore.h"

#include "db/connection.h"
#include "db/query.h"
#include "fields.h"
#include "schema.h"
#include "statisticpairs.h"

#include <QDate>

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace store {

namespace {

using Specs = std::vector<const FieldSpec *>;

// The pointers refer to the table's own entries, so the table must outlive the returned list.
template <std::size_t N>
Specs specsOf(const std::array<FieldSpec, N> &table)
{
    Specs out;
    for (const FieldSpec &s : table)
        out.push_back(&s);
    return out;
}

// Each ActiveLostRow gives two specs, count then value, so three rows would give six specs in row
// order.
Specs activeLostSpecs()
{
    Specs out;
    for (const ActiveLostRow &r : ActiveLostRows)
        out.insert(out.end(), {&r.count, &r.value});
    return out;
}

// The statistics fields' specs live in the model; each pair is count then value.
Specs statisticSpecs(const PageModel &model)
{
    Specs out;
    for (const StatisticPair &p : StatisticPairs)
        out.insert(out.end(), {&model.spec(toQString(p.countControl)), &model.spec(toQString(p.valueControl))});
    return out;
}

// Dates and texts take the column value directly; every other kind is a number handled in the
// default branch.
void loadField(const FieldSpec &spec, const db::Value &value, PageModel &model)
{
    const QString control = toQString(spec.control);
    switch (spec.kind) {
    case FieldKind::Date:
        model.setDate(control, value.toDate());
        break;
    case FieldKind::Text:
        model.setText(control, value.toString());
        break;
    default:
        // The statistics values take the amount exactly; every other number goes
        // through its text, so a NULL count or value leaves the field empty.
        if (spec.saveAs == SaveAs::Currency)
            model.setMoney(control, value.toMoney());
        else
            model.setText(control, value.toString());
        break;
    }
}

// Fills the fields from the first row of an executed select, or as from a row of
// NULLs when there is none.
void loadFirstRow(db::Query &query, const Specs &specs, PageModel &model)
{
    // A default db::Value stands for every column's NULL when the select returned no row.
    static const db::Value null;
    // Only the first row is read; any further rows are left unread.
    const bool hasRow = query.next();
    for (const FieldSpec *spec : specs)
        loadField(*spec, hasRow ? query.value(toQString(spec->column)) : null, model);
}

void loadPeriodRow(db::Connection &ksu, const char *table, const OpenPeriod &period, const Specs &specs,
                   PageModel &model)
{
    // The table name is pasted into the SQL text and comes from the callers' literals; only the
    // period id is bound.
    db::Query query(ksu, QStringLiteral("select * from %1 where ID_OK=:d0;").arg(QLatin1String(table)));
    query.execute({period.id()});
    loadFirstRow(query, specs, model);
}

// The bound value's type follows spec.saveAs, not the field's kind; the one exception is a Money
// field saved as Number.
db::Param saveParam(const FieldSpec &spec, const PageModel &model)
{
    const QString control = toQString(spec.control);
    switch (spec.saveAs) {
    case SaveAs::Text:
        return model.text(control);
    case SaveAs::Date:
        return model.date(control); // an invalid date binds NULL
    case SaveAs::Integer:
        return model.integer(control);
    case SaveAs::Currency:
        return model.money(control);
    case SaveAs::Number:
        // Amounts stay exact; ratios and rates are floating values by nature.
        if (spec.kind == FieldKind::Money)
            return model.money(control);
        return model.number(control);
    case SaveAs::None:
        break;
    }
    // Reached for SaveAs::None, so fields that are never saved must be kept out of any Specs
    // passed to a save.
    throw std::logic_error("field " + std::string(spec.control) + " is not saved");
}

// Executes without committing; each caller decides when to commit.
void run(db::Connection &ksu, const QString &sql, std::initializer_list<db::Param> params)
{
    db::Query query(ksu, sql);
    query.execute(params);
}

// "COLUMN=:dN" for each field, numbered from 0.
QString setClauses(const Specs &specs)
{
    QStringList clauses;
    // clauses.size() is read before the append, so the numbering starts at 0: fields A and B give
    // "A=:d0, B=:d1".
    for (const FieldSpec *spec : specs)
        clauses << QStringLiteral("%1=:d%2").arg(toQString(spec->column)).arg(clauses.size());
    return clauses.join(QStringLiteral(", "));
}

// Binds the fields' values to :d0, :d1, ... in the order of the fields.
void bindFields(db::Query &query, const Specs &specs, const PageModel &model)
{
    // Index i matches the :dI that setClauses gave the same field, so both must receive the same
    // Specs in the same order.
    for (int i = 0; i < int(specs.size()); ++i)
        query.bind(i, saveParam(*specs[i], model));
}

// The fields of `specs` that `only` names; all of them without it.
Specs chosen(const Specs &specs, const FieldSet &only)
{
    // With no set given, every field is chosen. A set that names none of these controls yields an
    // empty list, and the callers then write nothing.
    if (!only)
        return specs;
    Specs out;
    for (const FieldSpec *spec : specs) {
        if (only->contains(toQString(spec->control)))
            out.push_back(spec);
    }
    return out;
}

void updatePeriodRow(db::Connection &ksu, const char *table, const OpenPeriod &period, const Specs &specs,
                     const PageModel &model)
{
    // With nothing chosen there is no statement, since an UPDATE with an empty SET clause would
    // not be valid SQL.
    if (specs.empty())
        return;
    // The period id takes the placeholder after the fields: three fields bind :d0 to :d2 and the
    // id :d3.
    const int last = int(specs.size());
    db::Query query(
        ksu,
        QStringLiteral("update %1 set %2 where Id_ok=:d%3").arg(QLatin1String(table), setClauses(specs)).arg(last));
    bindFields(query, specs, model);
    query.bind(last, period.id());
    query.execute();
    // Firebird's commitRetaining commits and keeps the transaction context open for the next
    // statement.
    ksu.commitRetaining();
}

// "insert into TABLE (KEYS,COLUMNS) values (:d0,...)": the keys' values are bound
// first, then the fields' values in the order of the fields.
void insertRow(db::Connection &ksu, const char *table, const QStringList &keyColumns,
               std::initializer_list<db::Param> keys, const Specs &specs, const PageModel &model)
{
    // Key columns lead, so their values are bound first. For ZASADY, Id_zas and Id_ok take :d0 and
    // :d1, and the rule fields start at :d2.
    QStringList columns = keyColumns;
    for (const FieldSpec *spec : specs)
        columns << toQString(spec->column);
    QStringList placeholders;
    for (int i = 0; i < int(columns.size()); ++i)
        placeholders << QStringLiteral(":d%1").arg(i);
    db::Query query(ksu, QStringLiteral("insert into %1 (%2) values (%3);")
                             .arg(QLatin1String(table), columns.join(u','), placeholders.join(u',')));
    int i = 0;
    for (const db::Param &key : keys)
        query.bind(i++, key);
    for (const FieldSpec *spec : specs)
        query.bind(i++, saveParam(*spec, model));
    // No commit here; the callers commit or let an enclosing unit do it.
    query.execute();
}

} // namespace

void LoadInstitutionData(db::Connection &ksu, PageModel &model)
{
    // Not filtered by period: the row with the highest id_ok fills the institution page for any
    // period.
    db::Query query(ksu, QStringLiteral("select * from Dane_Inst order by id_ok desc ;"));
    query.execute();
    loadFirstRow(query, specsOf(InstitutionFields), model);
}

void LoadActiveLostLoans(db::Connection &ksu, const OpenPeriod &period, PageModel &model)
{
    loadPeriodRow(ksu, "AKT_STR", period, activeLostSpecs(), model);
}

void LoadManagementRules(db::Connection &ksu, const OpenPeriod &period, PageModel &model)
{
    loadPeriodRow(ksu, "ZASADY", period, specsOf(RuleFields), model);
}

void LoadLoanStatistics(db::Connection &ksu, const OpenPeriod &period, PageModel &model)
{
    loadPeriodRow(ksu, "POZYCZKI", period, statisticSpecs(model), model);
    // The loaded specs hold only the count and value pairs, so the breakdown sums shown are
    // derived from them afterwards.
    model.recomputeAllSums();
}

void LoadCapitalChange(db::Connection &ksu, const OpenPeriod &period, PageModel &model)
{
    // The zrodlo=0 row holds the period's single capital change; rows with zrodlo=1 are the
    // capital sources.
    db::Query query(ksu, QStringLiteral("select nazwa,kwota from DANE_KAP where zrodlo=0 and Id_ok=:d0;"));
    query.execute({period.id()});
    static const db::Value null;
    const bool hasRow = query.next();
    // When the period has no such row, both fields are set from a NULL value.
    model.setText(QStringLiteral("Przyr_spad"), (hasRow ? query.value(0) : null).toString());
    model.setNumber(QStringLiteral("Prz_kw"), (hasRow ? query.value(1) : null).toDouble());
}

QList<CapitalSource> LoadCapitalSources(db::Connection &ksu, qint64 periodId)
{
    db::Query query(ksu,
                    QStringLiteral("select d.id,d.nazwa,d.kwota from DANE_KAP d where d.zrodlo=1 and d.id_ok=:d0"));
    query.execute({periodId});
    QList<CapitalSource> sources;
    while (query.next())
        sources.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toOptionalMoney()});
    return sources;
}

void RefreshCapitalSources(db::Connection &ksu, const OpenPeriod &period, PageModel &model)
{
    model.setCapitalSources(LoadCapitalSources(ksu, period.id()));
}

CapitalGroupList LoadCapitalGroups(db::Connection &ksu, PageModel &model)
{
    // A list that grows with the dictionary rather than a table of 100 entries:
    // a dictionary with more groups keeps them all and nothing is written past an end.
    CapitalGroupList groups;
    QStringList names;
    db::Query query(ksu, QStringLiteral("Select Nazwa,Kod,Grupa,Rodzaj from Slowniki"));
    query.execute();
    while (query.next()) {
        // Only dictionary entries with Grupa 0 become groups. The combo items and the returned
        // list are appended together, so index n of cb_grupa is groups[n].
        const qint64 grupa = query.value(2).toInt();
        if (grupa != 0)
            continue;
        CapitalGroup group{query.value(1).toInt(), query.value(0).toString(), grupa, query.value(3).toInt()};
        names << group.Nazwa;
        groups << group;
    }
    model.setItems(QStringLiteral("cb_grupa"), names);
    return groups;
}

void LoadPeriod(db::Connection &ksu, const OpenPeriod &period, PageModel &model, CapitalGroupList &groups)
{
    LoadInstitutionData(ksu, model);
    groups = LoadCapitalGroups(ksu, model);
    LoadActiveLostLoans(ksu, period, model);
    LoadManagementRules(ksu, period, model);
    LoadLoanStatistics(ksu, period, model);
    // The capital components are read by the capital page when a group is chosen.
    LoadCapitalChange(ksu, period, model);
    RefreshCapitalSources(ksu, period, model);
}

void SaveInstitutionData(db::Connection &ksu, const PageModel &model, const FieldSet &only)
{
    // No condition: the institution is the same in every period, so every row takes it.
    const Specs specs = chosen(specsOf(InstitutionFields), only);
    if (specs.empty())
        return;
    const int last = int(specs.size());
    // No WHERE clause, so every Dane_inst row is updated. Dataw takes the placeholder after the
    // fields, as the period id does in updatePeriodRow.
    db::Query query(ksu, QStringLiteral("Update Dane_inst set %1, Dataw=:d%2").arg(setClauses(specs)).arg(last));
    bindFields(query, specs, model);
    query.bind(last, QDate::currentDate());
    query.execute();
    ksu.commitRetaining();
}

void SaveActiveLostLoans(db::Connection &ksu, const OpenPeriod &period, const PageModel &model, const FieldSet &only)
{
    updatePeriodRow(ksu, "AKT_STR", period, chosen(activeLostSpecs(), only), model);
}

void SaveManagementRules(db::Connection &ksu, const OpenPeriod &period, const PageModel &model, const FieldSet &only)
{
    updatePeriodRow(ksu, "ZASADY", period, chosen(specsOf(RuleFields), only), model);
}

void InsertLoanStatistics(db::Connection &ksu, const OpenPeriod &period, const PageModel &model)
{
    // Unlike the saves, this always writes every statistics field; no FieldSet is consulted.
    const Specs specs = statisticSpecs(model);
    QStringList columns;
    QStringList placeholders;
    for (const FieldSpec *spec : specs) {
        columns << toQString(spec->column);
        // placeholders.size() is read before the append, and :d0 is kept for ID_OK. With two
        // fields the binds are :d0 id, :d1 and :d2 fields, :d3 WPROWADZIL.
        placeholders << QStringLiteral(":d%1").arg(placeholders.size() + 1);
    }
    const int last = int(specs.size()) + 1;
    db::Query query(ksu, QStringLiteral("insert into POZYCZKI (ID_OK,%1,WPROWADZIL) values (:d0,%2,:d%3)")
                             .arg(columns.join(u','), placeholders.join(u','))
                             .arg(last));
    query.bind(0, period.id());
    for (int i = 0; i < int(specs.size()); ++i)
        query.bind(i + 1, saveParam(*specs[i], model));
    // WPROWADZIL is bound to 1, as in the other inserts of this file.
    query.bind(last, 1);
    query.execute();
    ksu.commitRetaining();
}

namespace {
bool hasRow(db::Connection &ksu, const QString &sql, qint64 id)
{
    db::Query query(ksu, sql);
    query.execute({id});
    return query.next();
}
} // namespace

void SaveLoanStatistics(db::Connection &ksu, const OpenPeriod &period, const PageModel &model, const FieldSet &only)
{
    const qint64 id = period.id();
    // A limited save with an existing row updates only the chosen columns and leaves the others as
    // stored.
    if (only && hasRow(ksu, QStringLiteral("select 1 from POZYCZKI where ID_OK=:d0"), id)) {
        updatePeriodRow(ksu, "POZYCZKI", period, chosen(statisticSpecs(model), only), model);
        return;
    }
    // Without a row, a limited save that names no statistics field writes nothing; otherwise a
    // full row is inserted from all fields, because the insert always takes every column.
    if (only && chosen(statisticSpecs(model), only).empty())
        return;
    // Delete and insert commit together (the insert's own commit waits for the
    // unit): an insert that fails keeps the old row.
    db::AtomicWork work(ksu);
    run(ksu, QStringLiteral("delete from POZYCZKI where ID_OK=:d0"), {id});
    InsertLoanStatistics(ksu, period, model);
    work.commit();
}

void SaveCapitalChange(db::Connection &ksu, const OpenPeriod &period, const PageModel &model, const FieldSet &only)
{
    // The capital change's two specs come from the model, not from a static table.
    const Specs specs =
        chosen({&model.spec(QStringLiteral("Przyr_spad")), &model.spec(QStringLiteral("Prz_kw"))}, only);
    if (specs.empty())
        return;
    const int last = int(specs.size());
    // Only an existing zrodlo=0 row is updated; when the period has none, no row changes.
    // CreateCapitalChangeRow makes that row.
    db::Query query(
        ksu, QStringLiteral("update DANE_KAP set %1 where zrodlo=0 and Id_ok=:d%2").arg(setClauses(specs)).arg(last));
    bindFields(query, specs, model);
    query.bind(last, period.id());
    query.execute();
    ksu.commitRetaining();
}

void CreateCapitalChangeRow(db::Connection &ksu, const OpenPeriod &period, PageModel &model)
{
    // An empty row (no name, a default Money amount, zrodlo 0) is inserted and then reloaded, so
    // the model shows what the database now holds.
    run(ksu,
        QStringLiteral("insert into DANE_KAP (nazwa,kwota,ID_OK,dataw,wprowadzil,zrodlo) "
                       "values (:d0,:d1,:d2,:d3,:d4,:d5);"),
        {QString(), db::Money(), period.id(), QDate::currentDate(), 1, 0});
    ksu.commitRetaining();
    LoadCapitalChange(ksu, period, model);
}

void DeleteCapitalSource(db::Connection &ksu, const OpenPeriod &period, qint64 id, PageModel &model)
{
    // The row is found by its own id alone; the period is used only for the reload.
    run(ksu, QStringLiteral("delete from DANE_KAP where id=:d0"), {id});
    ksu.commitRetaining();
    RefreshCapitalSources(ksu, period, model);
}

namespace {
// Every period shows the newest DANE_INST row, and an import adds none when one
// exists: the rows of a deleted period that holds the only ones pass to the
// remaining period that ends latest, so that what the user typed stays.
void keepInstitutionData(db::Connection &ksu, qint64 id)
{
    // Any institution row belonging to another period means nothing has to move.
    db::Query others(ksu, QStringLiteral("select first 1 ID_OK from DANE_INST where ID_OK<>:d0"));
    others.execute({id});
    if (others.next())
        return;
    others.closeCursor();
    db::Query heir(ksu,
                   QStringLiteral("select first 1 ID_OK from OKRES where ID_OK<>:d0 order by DOK desc, ID_OK desc"));
    heir.execute({id});
    // With no other period left, the rows are deleted along with this one.
    if (!heir.next())
        return;
    const qint64 heirId = heir.value(0).toInt();
    heir.closeCursor();
    run(ksu, QStringLiteral("update DANE_INST set ID_OK=:d0 where ID_OK=:d1"), {heirId, id});
}
} // namespace

void DeletePeriodData(db::Connection &ksu, const OpenPeriod &period)
{
    // All seven deletes or none: a period is never left half deleted.
    const qint64 id = period.id();
    db::AtomicWork work(ksu);
    // Runs before the deletes: rows moved to the heir no longer carry this ID_OK, so the deletes
    // below do not match them.
    keepInstitutionData(ksu, id);
    for (const char *table : PeriodTables)
        run(ksu, QStringLiteral("delete from %1 where ID_OK=:d0").arg(QLatin1String(table)), {id});
    work.commit();
}

void DeleteImportedFigures(db::Connection &ksu, const OpenPeriod &period)
{
    // Only AKT_STR and POZYCZKI are cleared; the rules, capital and institution rows stay as they
    // are.
    run(ksu, QStringLiteral("delete from AKT_STR where ID_OK=:d0"), {period.id()});
    run(ksu, QStringLiteral("delete from POZYCZKI where ID_OK=:d0"), {period.id()});
    ksu.commitRetaining();
}

bool HasManagementRules(db::Connection &ksu, const OpenPeriod &period)
{
    return hasRow(ksu, QStringLiteral("select 1 from ZASADY where ID_OK=:d0"), period.id());
}

bool HasCapitalChange(db::Connection &ksu, const OpenPeriod &period)
{
    return hasRow(ksu, QStringLiteral("select 1 from DANE_KAP where zrodlo=0 and ID_OK=:d0"), period.id());
}

void SavePeriod(db::Connection &ksu, const OpenPeriod &period, const PageModel &model, const FieldSet &only)
{
    // All pages or none: a write refused half-way must not leave the first pages
    // saved and the rest as they were (each step's commit waits for the unit).
    db::AtomicWork work(ksu);
    // Each save honours `only`, so a limited set can leave some of these steps without any
    // statement.
    SaveInstitutionData(ksu, model, only);
    SaveActiveLostLoans(ksu, period, model, only);
    // The capital components need nothing here: the capital page commits its edits at once.
    SaveManagementRules(ksu, period, model, only);
    SaveLoanStatistics(ksu, period, model, only);
    SaveCapitalChange(ksu, period, model, only);
    work.commit();
}

// The import's writes.

bool HasInstitutionData(db::Connection &ksu)
{
    // The alias is quoted because Firebird upper-cases unquoted names, and the lookup below uses
    // the lower-case "counter".
    db::Query count(ksu, QStringLiteral("Select Count(id_ok) as \"counter\" from dane_inst"));
    count.execute();
    count.next();
    return count.value(u"counter").toInt() > 0;
}

bool LoadNewestNamedInstitution(db::Connection &ksu, PageModel &model)
{
    // Rows with an empty nazwa are skipped, and a NULL nazwa fails the comparison as well, so only
    // named rows qualify.
    db::Query newest(ksu, QStringLiteral("select * from Dane_Inst where nazwa<>'' order by id_ok desc"));
    newest.execute();
    if (!newest.next())
        return false;
    for (const FieldSpec &f : InstitutionFields) {
        const QString control = toQString(f.control);
        const db::Value &v = newest.value(toQString(f.column));
        // Unlike loadField, every non-date field goes through its text here, numbers included.
        if (f.kind == FieldKind::Date)
            model.setDate(control, v.toDate());
        else
            model.setText(control, v.toString());
    }
    return true;
}

void InsertInstitutionData(db::Connection &ksu, const OpenPeriod &period, const PageModel &model)
{
    insertRow(ksu, "DANE_INST", {QStringLiteral("Id_ok")}, {period.id()}, specsOf(InstitutionFields), model);
}

ManagementRulesRow ReadManagementRules(db::Connection &ksu, qint64 periodId)
{
    QStringList columns;
    for (const FieldSpec &f : RuleFields)
        columns << toQString(f.column);
    // The columns are listed explicitly, so value(i) lines up with RuleFields[i].
    db::Query query(ksu, QStringLiteral("Select %1 from ZASADY where ID_OK=:d0;").arg(columns.join(u',')));
    query.execute({periodId});
    ManagementRulesRow row;
    // With no row, every entry keeps its default-constructed value.
    if (query.next()) {
        for (std::size_t i = 0; i < RuleFields.size(); ++i)
            row[i] = query.value(int(i));
    }
    return row;
}

void InsertManagementRules(db::Connection &ksu, const OpenPeriod &period, const PageModel &model)
{
    qint64 idZas = 0;
    {
        db::Query lastKey(ksu, QStringLiteral("select max(id_zas) from zasady"));
        lastKey.execute();
        lastKey.next();
        // The new key is one more than the largest id_zas found.
        idZas = lastKey.value(0).toInt() + 1;
    }
    insertRow(ksu, "ZASADY", {QStringLiteral("Id_zas"), QStringLiteral("Id_ok")}, {idZas, period.id()},
              specsOf(RuleFields), model);
}

void InsertActiveLostLoans(db::Connection &ksu, const OpenPeriod &period, const PageModel &model)
{
    insertRow(ksu, "AKT_STR", {QStringLiteral("ID_OK")}, {period.id()}, activeLostSpecs(), model);
}

} // namespace store
