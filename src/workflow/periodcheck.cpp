/*
 * Checks the figures of one open period before they are written out. CheckPeriod finds the
 * previous period by date, loads its active and lost loans, its statistics and its capital total
 * into a Previous, and hands that with the current page model to one Checker. The Checker inspects
 * the institution, rules, capital, statistics and active/lost pages in that order, appending
 * Findings as it goes. Errors mark rules the figures must keep; warnings mark values that look
 * incomplete, badly formed or moved by more than half since the previous period. hasErrors and
 * summaryText read the list, and Finding::text joins one finding into a line.
 */
#include "periodcheck.h"

#include "common/numberformat.h"
#include "store/capitalstore.h"
#include "store/carryover.h"
#include "store/fields.h"
#include "store/figurecontracts.h"
#include "store/pagemodel.h"
#include "store/periods.h"
#include "store/periodstore.h"
#include "store/statisticpairs.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace check {

namespace {

using store::toQString;

const QString InstitutionPage = QStringLiteral("Dane Funduszu");
const QString RulesPage = QStringLiteral("Zasady gospodarowania");
const QString CapitalPage = QStringLiteral("Kapitał pożyczkowy");
const QString StatisticsPage = QStringLiteral("Dane zbiorcze");
const QString ActiveLostPage = QStringLiteral("Aktywne i stracone pożyczki");

QString money(db::Money m)
{
    return numbers::zloty(m);
}

QString quoted(const QString &text)
{
    return QStringLiteral("„%1”").arg(text);
}

// A count and a value of the pages, added up as the page's sums add them.
struct Figure
{
    qint64 count = 0;
    db::Money value;

    // Adds one count control and one value control of `model`; calling it repeatedly sums several
    // columns or rows into one figure.
    void add(const store::PageModel &model, std::string_view countControl, std::string_view valueControl)
    {
        count += model.integer(toQString(countControl));
        value += model.money(toQString(valueControl));
    }
    QString text() const { return QStringLiteral("liczba %1, wartość %2").arg(numbers::count(count), money(value)); }
};

// The previous period by dates, with what the checks compare.
struct Previous
{
    store::PeriodDates dates;
    store::PageModel model;
    // The sum of the previous period's capital components, with missing values taken as zero;
    // capital() subtracts it from this period's sum.
    db::Money capitalTotal;

    QString name() const
    {
        return QStringLiteral("okres poprzedni (%1 – %2)")
            .arg(store::FormatDateYMD(dates.first), store::FormatDateYMD(dates.last));
    }
};

// A component without WARTOSC counts as zero: values 100, none and 50 give 150.
db::Money componentTotal(const QList<store::CapitalComponent> &components)
{
    db::Money total;
    for (const store::CapitalComponent &c : components)
        total += c.WARTOSC.value_or(db::Money());
    return total;
}

// Falls back to "kod N" when no group has the code, which is the case for a component outside the
// dictionary.
QString groupName(const store::CapitalGroupList &groups, qint64 kod)
{
    for (const store::CapitalGroup &g : groups) {
        if (g.Kod == kod)
            return g.Nazwa;
    }
    return QStringLiteral("kod %1").arg(kod);
}

// The check digit of a ten-digit NIP: weights 6 5 7 2 3 4 5 6 7 over the first
// nine digits, modulo 11; 10 means no NIP can end this way.
int nipCheckDigit(const QString &nip)
{
    // Example: for 1234563218 the sum is 6·1+5·2+7·3+2·4+3·5+4·6+5·3+6·2+7·1 = 118. Since 118 mod
    // 11 = 8 matches the tenth digit, the NIP passes. Callers pass only ten-digit strings, so all
    // nine digits read here exist.
    static constexpr std::array<int, 9> Weights{6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (std::size_t i = 0; i < Weights.size(); ++i)
        sum += Weights[i] * nip[qsizetype(i)].digitValue();
    return sum % 11;
}

class Checker
{
public:
    // Holds references to the model and the previous period, so both must outlive the Checker, as
    // they do inside CheckPeriod.
    Checker(const store::PageModel &model, const std::optional<Previous> &previous)
        : m_model(model), m_previous(previous)
    {
    }

    void institution();
    void rules();
    void capital(const QList<store::CapitalComponent> &components, const store::CapitalGroupList &groups);
    // `unclassified`: how many contracts the import could not classify, per breakdown.
    void statistics(const std::array<qsizetype, store::StatisticGroups.size()> &unclassified);
    void activeLost();

    // Filled in the order the page checks are called; CheckPeriod returns it as it stands.
    QList<Finding> findings;

private:
    // Each finding carries both the control name and the caption the user sees for it, so
    // Finding::text can fall back from one to the other.
    void add(Level level, const QString &page, std::string_view field, const QString &values,
             const QString &explanation)
    {
        const QString control = toQString(field);
        findings << Finding{level, page, control, fieldCaption(control), values, explanation};
    }
    QString caption(const QString &control) const { return toQString(m_model.spec(control).caption); }
    // How the page names a field: its caption, or where it stands on a page without captions.
    QString fieldCaption(const QString &control) const;
    // A warning when a figure grew or shrank by more than half since the previous period.
    void compareWithPrevious(const QString &page, std::string_view field, const QString &what, double now,
                             double before, const QString &nowText, const QString &beforeText);

    const store::PageModel &m_model;
    const std::optional<Previous> &m_previous;
};

QString Checker::fieldCaption(const QString &control) const
{
    // The two grids, the statistic pairs and sums and the active/lost rows have no caption of
    // their own, so they are named by what they show. Any other control uses its spec caption, or
    // its own name when that is empty.
    if (control == u"JvDBGrid1")
        return QStringLiteral("Składniki kapitału pożyczkowego");
    if (control == u"JvDBGrid2")
        return QStringLiteral("Źródła pozyskania kapitału");
    const auto is = [&control](std::string_view name) { return control == toQString(name); };
    // For example, a pair's value control is named as its quoted caption, its group's heading in
    // brackets, then "wartość".
    for (const store::StatisticPair &p : store::StatisticPairs) {
        if (is(p.countControl) || is(p.valueControl))
            return QStringLiteral("%1 (%2), %3")
                .arg(quoted(toQString(p.caption)), toQString(store::StatisticGroups[std::size_t(p.group)].heading),
                     is(p.countControl) ? QStringLiteral("liczba") : QStringLiteral("wartość"));
    }
    for (const store::StatisticGroup &g : store::StatisticGroups) {
        if (is(g.countSum) || is(g.valueSum))
            return QStringLiteral("Suma (%1), %2")
                .arg(toQString(g.heading), is(g.countSum) ? QStringLiteral("liczba") : QStringLiteral("wartość"));
    }
    for (const store::ActiveLostRow &r : store::ActiveLostRows) {
        if (is(r.count.control) || is(r.value.control))
            return QStringLiteral("wiersz %1, %2")
                .arg(toQString(r.number), is(r.count.control) ? QStringLiteral("liczba") : QStringLiteral("wartość"));
    }
    const QString shown = caption(control);
    return shown.isEmpty() ? control : shown;
}

void Checker::institution()
{
    // These six fields only must not be blank; the e-mail may stay empty and is checked for form
    // only when filled.
    for (const char *control :
         {"e_nazwa_inst", "e_nip_inst", "e_adres_inst", "e_kod_inst", "e_miasto_inst", "cb_forma_inst"}) {
        if (m_model.text(QLatin1StringView(control)).trimmed().isEmpty())
            add(Level::Warning, InstitutionPage, control, QStringLiteral("pole puste"),
                QStringLiteral("Nie wypełniono pola %1.").arg(quoted(caption(QLatin1StringView(control)))));
    }
    const QString nip = m_model.text(QStringLiteral("e_nip_inst"));
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    // A NIP that is not exactly ten digits gets only the format warning. The checksum is tested
    // only on ten digits, because nipCheckDigit reads the first nine.
    if (!nip.isEmpty() && !tenDigits.match(nip).hasMatch()) {
        add(Level::Warning, InstitutionPage, "e_nip_inst", QStringLiteral("NIP: ") + nip,
            QStringLiteral("NIP musi składać się z dziesięciu cyfr, bez kresek i spacji."));
    } else if (!nip.isEmpty()) {
        const int digit = nipCheckDigit(nip);
        // A remainder of 10 cannot be one digit, so such a NIP is refused outright. Otherwise the
        // tenth digit must equal the remainder.
        if (digit == 10)
            add(Level::Warning, InstitutionPage, "e_nip_inst", QStringLiteral("NIP: ") + nip,
                QStringLiteral("Błędny NIP: suma kontrolna pierwszych dziewięciu cyfr daje 10, taki NIP nie "
                               "istnieje."));
        else if (digit != nip[9].digitValue())
            add(Level::Warning, InstitutionPage, "e_nip_inst", QStringLiteral("NIP: ") + nip,
                QStringLiteral("Błędna cyfra kontrolna NIP: ostatnią cyfrą powinno być %1.").arg(digit));
    }
    const QString postalCode = m_model.text(QStringLiteral("e_kod_inst"));
    // The code must start with NN-NNN and may go on only after whitespace, so "90-001 Łódź" passes
    // while "90001" and "90-0011" do not. A blank code was already warned about above.
    static const QRegularExpression postal(QStringLiteral("^[0-9]{2}-[0-9]{3}(\\s|$)"));
    if (!postalCode.trimmed().isEmpty() && !postal.match(postalCode).hasMatch())
        add(Level::Warning, InstitutionPage, "e_kod_inst", QStringLiteral("kod pocztowy: ") + postalCode,
            QStringLiteral("Kod pocztowy powinien mieć postać NN-NNN (np. 90-001)."));
    const QString email = m_model.text(QStringLiteral("e_mail_inst"));
    static const QRegularExpression emailLike(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s.]+$"));
    if (!email.trimmed().isEmpty() && !emailLike.match(email).hasMatch())
        add(Level::Warning, InstitutionPage, "e_mail_inst", QStringLiteral("e-mail: ") + email,
            QStringLiteral("Adres e-mail nie wygląda na poprawny (oczekiwano postaci nazwa@domena.pl)."));
}

void Checker::rules()
{
    for (const store::RuleSpec &r : store::Rules) {
        const store::FieldSpec &f = r.field;
        const QString control = toQString(f.control);
        const QString text = m_model.text(control).trimmed();
        const QString name = quoted(toQString(f.caption).trimmed());
        // Yes/no questions need only an answer. Whether answered or not, their checks end here and
        // the empty/positive tests below do not apply.
        switch (f.choices) {
        case store::Choices::YesNo:
        case store::Choices::YesNoNotApplicable:
            // The file knows no "no answer": it would state "false" (or "nie_dotyczy").
            if (text.isEmpty())
                add(Level::Error, RulesPage, f.control, QStringLiteral("brak odpowiedzi"),
                    QStringLiteral("Nie udzielono odpowiedzi na pytanie %1. W pliku XML brak odpowiedzi stałby się "
                                   "odpowiedzią „%2”.")
                        .arg(name, f.choices == store::Choices::YesNo ? QStringLiteral("Nie")
                                                                      : QStringLiteral("Nie dotyczy")));
            continue;
        default:
            break;
        }
        if (f.kind == store::FieldKind::Text)
            continue; // "Inne" is free text, which may stay empty
        // Any other field must be filled. Every kind but Decimal must also be above zero, while a
        // decimal field only has to be non-empty.
        if (text.isEmpty())
            add(Level::Error, RulesPage, f.control, QStringLiteral("pole puste"),
                QStringLiteral("Nie wypełniono pola %1; w pliku XML byłoby 0.").arg(name));
        else if (f.kind != store::FieldKind::Decimal && m_model.number(control) <= 0)
            add(Level::Error, RulesPage, f.control, QStringLiteral("%1: %2").arg(name, m_model.shownText(control)),
                QStringLiteral("Pole %1 musi być większe od zera.").arg(name));
    }
}

void Checker::capital(const QList<store::CapitalComponent> &components, const store::CapitalGroupList &groups)
{
    for (const store::CapitalComponent &c : components) {
        // A component whose GRUPA matches no group code is an error, whatever its value.
        const bool known = std::any_of(groups.cbegin(), groups.cend(),
                                       [&c](const store::CapitalGroup &g) { return g.Kod == c.GRUPA; });
        if (!known)
            add(Level::Error, CapitalPage, "JvDBGrid1",
                QStringLiteral("składnik %1: %2, grupa o kodzie %3")
                    .arg(quoted(c.SKLADNIK), money(c.WARTOSC.value_or(db::Money())))
                    .arg(c.GRUPA),
                QStringLiteral("Grupy tego składnika nie ma w słowniku składników: plik XML i wydruk danych go "
                               "pominą. Wczytaj słownik, w którym jest jego grupa, albo dodaj składnik ponownie do "
                               "grupy obecnego słownika."));
    }
    for (const store::CapitalSource &s : m_model.capitalSources()) {
        // A source without an amount is passed over; only a stated negative amount is an error, as
        // with the components' values below.
        if (s.kwota && *s.kwota < db::Money())
            add(Level::Error, CapitalPage, "JvDBGrid2",
                QStringLiteral("źródło %1: %2").arg(quoted(s.nazwa), money(*s.kwota)),
                QStringLiteral("Kwota źródła pozyskania kapitału nie może być ujemna."));
    }
    for (const store::CapitalComponent &c : components) {
        if (c.WARTOSC && *c.WARTOSC < db::Money())
            add(Level::Error, CapitalPage, "JvDBGrid1",
                QStringLiteral("grupa %1, składnik %2: %3")
                    .arg(quoted(groupName(groups, c.GRUPA)), quoted(c.SKLADNIK), money(*c.WARTOSC)),
                QStringLiteral("Wartość składnika kapitału pożyczkowego nie może być ujemna."));
    }
    // The remaining check needs a previous period, so the first period stops after the per-row
    // checks.
    if (!m_previous)
        return;
    const db::Money total = componentTotal(components);
    const db::Money expected = total - m_previous->capitalTotal;
    // The typed change, rounded to two decimals, must equal the difference exactly: totals of
    // 1500.00 now and 1200.00 before expect 300.00.
    const db::Money change = m_model.money(QStringLiteral("Prz_kw")).rounded(2);
    if (change != expected)
        add(Level::Warning, CapitalPage, "Prz_kw",
            QStringLiteral("przyrost/spadek: %1; suma składników: %2, %3: %4; różnica sum: %5")
                .arg(money(change), money(total), m_previous->name(), money(m_previous->capitalTotal), money(expected)),
            QStringLiteral("Przyrost lub spadek kapitału nie równa się różnicy sum składników kapitału tego okresu "
                           "i okresu poprzedniego."));
}

// Warns only when the change is more than half of the previous value. With 100 before, 151 or 49
// warns, while 150 or 50 does not.
void Checker::compareWithPrevious(const QString &page, std::string_view field, const QString &what, double now,
                                  double before, const QString &nowText, const QString &beforeText)
{
    // Against nothing there is no measure of a change.
    if (before == 0 || std::fabs(now - before) * 2 <= std::fabs(before))
        return;
    // (now − before) / |before| × 100 keeps the direction: 100 to 40 gives −60, and percent > 0
    // tells signedChange whether it was a rise.
    const double percent = (now - before) / std::fabs(before) * 100;
    add(Level::Warning, page, field,
        QStringLiteral("%1: %2; %3: %4 (%5)")
            .arg(what, nowText, m_previous->name(), beforeText,
                 numbers::signedChange(numbers::percent(percent, 0), percent > 0)),
        QStringLiteral("Wartość zmieniła się o więcej niż połowę względem poprzedniego okresu: sprawdź, czy wybrano "
                       "właściwy okres i czy import objął wszystkie dane."));
}

void Checker::statistics(const std::array<qsizetype, store::StatisticGroups.size()> &unclassified)
{
    // A breakdown's sum as the page shows it: a "w tym …" column is in its whole already.
    const auto groupFigure = [](const store::PageModel &model, std::size_t group) {
        Figure f;
        for (const store::StatisticPair &p : store::StatisticPairs) {
            // Only pairs that split loans enter a breakdown's sum. A pair with splitsLoans false
            // counts part of the pair before it, as the loop below assumes.
            if (std::size_t(p.group) == group && p.splitsLoans)
                f.add(model, p.countControl, p.valueControl);
        }
        return f;
    };
    // A column that counts a part of another ("w tym inst ekon i społ" of "Inne") cannot exceed it.
    for (std::size_t i = 0; i < store::StatisticPairs.size(); ++i) {
        const store::StatisticPair &part = store::StatisticPairs[i];
        // A non-splitting pair is compared with the pair just before it in StatisticPairs as its
        // whole; the first pair has no predecessor and is skipped.
        if (part.splitsLoans || i == 0)
            continue;
        const store::StatisticPair &whole = store::StatisticPairs[i - 1];
        Figure partFigure;
        partFigure.add(m_model, part.countControl, part.valueControl);
        Figure wholeFigure;
        wholeFigure.add(m_model, whole.countControl, whole.valueControl);
        const QString rule =
            QStringLiteral("Kolumna %1 liczy część pożyczek kolumny %2, więc nie może jej przekroczyć.")
                .arg(quoted(toQString(part.caption)), quoted(toQString(whole.caption)));
        // Count and value are judged separately, each excess as its own error on its own control
        // with the shared rule text.
        if (partFigure.count > wholeFigure.count)
            add(Level::Error, StatisticsPage, part.countControl,
                QStringLiteral("%1: %2; %3: %4")
                    .arg(quoted(toQString(part.caption)), numbers::count(partFigure.count),
                         quoted(toQString(whole.caption)), numbers::count(wholeFigure.count)),
                rule);
        if (partFigure.value > wholeFigure.value)
            add(Level::Error, StatisticsPage, part.valueControl,
                QStringLiteral("%1: %2; %3: %4")
                    .arg(quoted(toQString(part.caption)), money(partFigure.value), quoted(toQString(whole.caption)),
                         money(wholeFigure.value)),
                rule);
    }
    // The reference is the first group with grantedTotal set; every other breakdown is measured
    // against its sum.
    std::size_t reference = 0;
    while (!store::StatisticGroups[reference].grantedTotal)
        ++reference;
    const Figure granted = groupFigure(m_model, reference);
    for (std::size_t g = 0; g < store::StatisticGroups.size(); ++g) {
        const store::StatisticGroup &group = store::StatisticGroups[g];
        if (g == reference)
            continue;
        const Figure split = groupFigure(m_model, g);
        // A breakdown passes only if both count and value match. With 10 loans worth 50 000
        // granted and a split of 9 loans worth 45 000, one warning reports differences of −1 and
        // −5 000.
        if (split.count == granted.count && split.value == granted.value)
            continue;
        QStringList subsets;
        for (const store::StatisticPair &p : store::StatisticPairs) {
            if (std::size_t(p.group) == g && !p.splitsLoans)
                subsets << quoted(toQString(p.caption));
        }
        // The breakdown's non-splitting columns are named as left out of its sum, so the user
        // knows why they do not appear in it.
        const QString without =
            subsets.isEmpty() ? QString() : QStringLiteral(" (bez kolumny %1)").arg(subsets.join(QStringLiteral(", ")));
        add(Level::Warning, StatisticsPage, group.countSum,
            QStringLiteral("kategorie%1: %2; udzielone w okresie (%3): %4; różnica: liczba %5, wartość %6")
                .arg(without, split.text(), toQString(store::StatisticGroups[reference].heading).toLower(),
                     granted.text())
                .arg(numbers::count(split.count - granted.count), money(split.value - granted.value)),
            QStringLiteral("Suma kategorii podziału %1 różni się od liczby i wartości pożyczek udzielonych w okresie. "
                           "Umów, których import nie zaliczył do żadnej kategorii tego podziału: %2 (wymienia je, "
                           "z przyczyną, raport błędów importu i „Pokaż umowy” na polach tego podziału).")
                .arg(quoted(toQString(group.heading)), numbers::count(unclassified[g])));
    }
    if (!m_previous)
        return;
    // Every group's count sum and value sum is compared with the same breakdown of the previous
    // period, each through compareWithPrevious.
    for (std::size_t g = 0; g < store::StatisticGroups.size(); ++g) {
        const store::StatisticGroup &group = store::StatisticGroups[g];
        const Figure now = groupFigure(m_model, g);
        const Figure before = groupFigure(m_previous->model, g);
        const QString heading = quoted(toQString(group.heading));
        compareWithPrevious(StatisticsPage, group.countSum, QStringLiteral("suma liczby %1").arg(heading),
                            double(now.count), double(before.count), numbers::count(now.count),
                            numbers::count(before.count));
        compareWithPrevious(StatisticsPage, group.valueSum, QStringLiteral("suma wartości %1").arg(heading),
                            now.value.toDouble(), before.value.toDouble(), money(now.value), money(before.value));
    }
}

void Checker::activeLost()
{
    const auto &rows = store::ActiveLostRows;
    // Row 1 is rows[0] and rows 1a to 1c are rows[1] to rows[3]. The three are summed for the test
    // and also kept one by one, so the message can show the addition.
    const store::ActiveLostRow &active = rows[0];
    Figure parts;
    QStringList countParts;
    QStringList valueParts;
    for (std::size_t i = 1; i <= 3; ++i) {
        parts.add(m_model, rows[i].count.control, rows[i].value.control);
        countParts << numbers::count(m_model.integer(toQString(rows[i].count.control)));
        valueParts << money(m_model.money(toQString(rows[i].value.control)));
    }
    Figure whole;
    whole.add(m_model, active.count.control, active.value.control);
    const QString rule = QStringLiteral("Pożyczki aktywne (wiersz 1) muszą być sumą wierszy 1a, 1b i 1c.");
    // Count and value are tested separately, so one sum may be wrong while the other is right.
    if (whole.count != parts.count)
        add(Level::Error, ActiveLostPage, active.count.control,
            QStringLiteral("liczba: 1 = %1; 1a + 1b + 1c = %2 (%3)")
                .arg(numbers::count(whole.count), numbers::count(parts.count), countParts.join(QStringLiteral(" + "))),
            rule);
    if (whole.value != parts.value)
        add(Level::Error, ActiveLostPage, active.value.control,
            QStringLiteral("wartość: 1 = %1; 1a + 1b + 1c = %2 (%3)")
                .arg(money(whole.value), money(parts.value), valueParts.join(QStringLiteral(" + "))),
            rule);

    // Row 4 as the import computes it: lost loans over active ones, in per cent.
    const store::ActiveLostRow &lost = rows[5];
    // rows[5] is row 3 (lost loans) and rows[6] is row 4 (the loss ratios).
    const store::ActiveLostRow &ratio = rows[6];
    Figure lostFigure;
    lostFigure.add(m_model, lost.count.control, lost.value.control);
    const double byNumber = m_model.number(toQString(ratio.count.control));
    // With no active loans the expected ratio is 0 rather than a division: 3 lost of 40 active
    // expects 7.5.
    const double expected = whole.count != 0 ? double(lostFigure.count) / double(whole.count) * 100 : 0;
    // The page shows two decimals: a ratio typed as shown is right.
    constexpr double Shown = 0.005 + 1e-9;
    // Tolerates what two decimals can hide. One lost of 3 active expects 33.333…; 33.33 is off by
    // 0.0033 and passes, while 33.34 is off by 0.0067 and fails. The 1e-9 lets an error of exactly
    // 0.005 pass despite floating-point noise.
    if (std::fabs(byNumber - expected) > Shown)
        add(Level::Error, ActiveLostPage, ratio.count.control,
            whole.count == 0 ? QStringLiteral("4 = %1; liczba pożyczek aktywnych (wiersz 1) wynosi 0, więc "
                                              "współczynnik wynosi %2")
                                   .arg(numbers::percent(byNumber), numbers::percent(0))
                             : QStringLiteral("4 = %1; 3 ÷ 1 × 100 = %2 ÷ %3 × 100 = %4")
                                   .arg(numbers::percent(byNumber), numbers::count(lostFigure.count),
                                        numbers::count(whole.count), numbers::percent(expected)),
            QStringLiteral("Współczynnik strat według liczby (wiersz 4) musi być liczbą pożyczek straconych (wiersz 3) "
                           "podzieloną przez liczbę pożyczek aktywnych (wiersz 1), w procentach."));
    // By value the import divides the ledger sum of every lost contract, those
    // without a positive balance included, so row 3 ÷ row 1 is its upper bound.
    const double byValue = m_model.number(toQString(ratio.value.control));
    const double bound = whole.value.isZero() ? 0 : lostFigure.value.toDouble() / whole.value.toDouble() * 100;
    // By value only the upper bound is tested: the typed ratio may fall below row 3 ÷ row 1 but
    // not exceed it by more than the tolerance. With zero active value, any non-zero ratio is an
    // error.
    if (byValue > bound + Shown || (whole.value.isZero() && byValue != 0))
        add(Level::Error, ActiveLostPage, ratio.value.control,
            whole.value.isZero() ? QStringLiteral("4 = %1; wartość pożyczek aktywnych (wiersz 1) wynosi 0, więc "
                                                  "współczynnik wynosi %2")
                                       .arg(numbers::percent(byValue), numbers::percent(0))
                                 : QStringLiteral("4 = %1; 3 ÷ 1 × 100 = %2 ÷ %3 × 100 = %4")
                                       .arg(numbers::percent(byValue), money(lostFigure.value), money(whole.value),
                                            numbers::percent(bound)),
            QStringLiteral("Współczynnik strat według wartości (wiersz 4) dzieli sumę księgowań pożyczek straconych "
                           "przez wartość pożyczek aktywnych (wiersz 1): nie może przekroczyć wiersza 3 podzielonego "
                           "przez wiersz 1, a przy zerowej wartości pożyczek aktywnych wynosi 0."));

    if (!m_previous)
        return;
    // Every row of ActiveLostRows but the last is compared with the previous period, count and
    // value each through compareWithPrevious.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const store::ActiveLostRow &row = rows[i];
        const QString what = QStringLiteral("wiersz %1").arg(toQString(row.number));
        const qint64 countNow = m_model.integer(toQString(row.count.control));
        const qint64 countBefore = m_previous->model.integer(toQString(row.count.control));
        compareWithPrevious(ActiveLostPage, row.count.control, what + QStringLiteral(", liczba"), double(countNow),
                            double(countBefore), numbers::count(countNow), numbers::count(countBefore));
        const db::Money valueNow = m_model.money(toQString(row.value.control));
        const db::Money valueBefore = m_previous->model.money(toQString(row.value.control));
        compareWithPrevious(ActiveLostPage, row.value.control, what + QStringLiteral(", wartość"), valueNow.toDouble(),
                            valueBefore.toDouble(), money(valueNow), money(valueBefore));
    }
}

} // namespace

QString levelText(Level level)
{
    return level == Level::Error ? QStringLiteral("błąd") : QStringLiteral("ostrzeżenie");
}

QString Finding::text() const
{
    // An empty caption falls back to the control name, and the five parts are joined with " | ".
    return QStringList{levelText(level), page, caption.isEmpty() ? field : caption, values, explanation}.join(
        QStringLiteral(" | "));
}

QList<Finding> CheckPeriod(db::Connection &ksu, const store::OpenPeriod &period, const store::CapitalGroupList &groups,
                           const store::PageModel &model)
{
    const qint64 id = period.id();
    std::optional<Previous> previous;
    // The previous period is found by this period's start date and id. Its pages go into a
    // separate PageModel through an OpenPeriod that holds only its id, and only the sum of its
    // capital components is kept.
    if (const auto dates = store::previousPeriod(ksu, period.PeriodStart.date(), id)) {
        previous.emplace();
        previous->dates = *dates;
        store::OpenPeriod before;
        before.CurrentPeriodId = QString::number(dates->id);
        store::LoadActiveLostLoans(ksu, before, previous->model);
        store::LoadLoanStatistics(ksu, before, previous->model);
        previous->capitalTotal = componentTotal(store::LoadCapitalComponents(ksu, dates->id));
    }
    // The Checker keeps `previous` and `model` by reference; both live in this scope until the
    // checks end.
    Checker checker(model, previous);
    checker.institution();
    checker.rules();
    // This period's components are read from the database here, not from the page model.
    checker.capital(store::LoadCapitalComponents(ksu, id), groups);
    std::array<qsizetype, store::StatisticGroups.size()> unclassified{};
    // One count of unclassified contracts per breakdown, by index, used in the statistics
    // warnings.
    for (std::size_t g = 0; g < unclassified.size(); ++g)
        unclassified[g] = store::LoadUnclassifiedContracts(ksu, id, int(g)).size();
    checker.statistics(unclassified);
    checker.activeLost();
    return checker.findings;
}

bool hasErrors(const QList<Finding> &findings)
{
    return std::any_of(findings.cbegin(), findings.cend(), [](const Finding &f) { return f.level == Level::Error; });
}

QString summaryText(const QList<Finding> &findings)
{
    // Everything that is not an error counts as a warning: 5 findings with 2 errors report 2
    // errors and 3 warnings.
    const auto errors =
        std::count_if(findings.cbegin(), findings.cend(), [](const Finding &f) { return f.level == Level::Error; });
    return QStringLiteral("Kontrola danych: błędów %1, ostrzeżeń %2.")
        .arg(numbers::count(errors), numbers::count(findings.size() - errors));
}

} // namespace check
