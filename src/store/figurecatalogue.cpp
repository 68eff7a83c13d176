#include "figurecatalogue.h"

// The catalogue's tables checked as the program is built: a name or a column
// given twice, or a rule without its place on the page, does not build.

namespace store {

namespace {

template <std::size_t N>
constexpr bool allDifferent(const std::array<std::string_view, N> &names)
{
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (!names[i].empty() && names[i] == names[j])
                return false;
        }
    }
    return true;
}

// The control names of every field, each page's sums included: the page model's keys.
constexpr auto ControlNames = [] {
    std::array<std::string_view, InstitutionFields.size() + Rules.size() + CapitalFields.size()
                                     + 2 * ActiveLostRows.size() + 2 * StatisticPairs.size()
                                     + 2 * StatisticGroups.size()>
        names{};
    std::size_t n = 0;
    for (const FieldSpec &f : InstitutionFields)
        names[n++] = f.control;
    for (const RuleSpec &r : Rules)
        names[n++] = r.field.control;
    for (const FieldSpec &f : CapitalFields)
        names[n++] = f.control;
    for (const ActiveLostRow &r : ActiveLostRows) {
        names[n++] = r.count.control;
        names[n++] = r.value.control;
    }
    for (const StatisticPair &p : StatisticPairs) {
        names[n++] = p.countControl;
        names[n++] = p.valueControl;
    }
    for (const StatisticGroup &g : StatisticGroups) {
        names[n++] = g.countSum;
        names[n++] = g.valueSum;
    }
    return names;
}();
static_assert(allDifferent(ControlNames), "a control name is given twice");

constexpr auto FigureColumns = [] {
    std::array<std::string_view, 2 * FigurePairs.size()> columns{};
    for (std::size_t i = 0; i < FigurePairs.size(); ++i) {
        columns[2 * i] = FigurePairs[i].count.column;
        columns[2 * i + 1] = FigurePairs[i].value.column;
    }
    return columns;
}();
static_assert(allDifferent(FigureColumns), "a figure's column is given twice");

constexpr auto StatisticTyps = [] {
    std::array<std::string_view, StatisticPairs.size()> typs{};
    for (std::size_t i = 0; i < StatisticPairs.size(); ++i)
        typs[i] = StatisticPairs[i].xmlTyp;
    return typs;
}();
static_assert(allDifferent(StatisticTyps), "two categories have the same XML typ");

// Every pair belongs to a breakdown, and every breakdown has its pairs, one run of them.
constexpr bool breakdownsInOrder()
{
    int group = 0;
    for (const StatisticPair &p : StatisticPairs) {
        if (p.group != group && p.group != group + 1)
            return false;
        group = p.group;
    }
    return group + 1 == int(StatisticGroups.size());
}
static_assert(breakdownsInOrder(), "the pairs of \"Dane zbiorcze\" are not in the order of their breakdowns");

// The rules fill the page's two columns from the top, one a line.
constexpr bool rulesPlaced()
{
    for (const RuleSpec &r : Rules) {
        if (r.place.column < 0 || r.place.column > 1 || r.place.line < 0)
            return false;
        int above = 0;
        for (const RuleSpec &other : Rules) {
            if (&other == &r)
                continue;
            if (other.place.column == r.place.column && other.place.line == r.place.line)
                return false;
            if (other.place.column == r.place.column && other.place.line < r.place.line)
                ++above;
        }
        if (above != r.place.line)
            return false;
    }
    return true;
}
static_assert(rulesPlaced(), "the rules' places on the page leave a gap or overlap");

} // namespace

} // namespace store
