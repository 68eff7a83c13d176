/*
 * Builds the rules page from the rule catalogue: each rule becomes a control bound to the model,
 * with its caption as the control's buddy. Rules are split into two grid columns by their place
 * and sorted by line within each column. Controls are collected by object name while they are laid
 * out, so the tab order can then follow RuleFields instead of the on-screen order.
 */
#include "rulespage.h"

#include "fieldbinding.h"
#include "numericedit.h"
#include "pagelayout.h"
#include "store/fields.h"
#include "store/pagemodel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace pages {

RulesPage::RulesPage(store::PageModel &model, QWidget *parent)
    : QWidget(parent), m_binding(new FieldBinding(model, this))
{
    // The rules stand in two columns, each read from top to bottom, at the places
    // the catalogue gives them.
    QHash<QString, QWidget *> controls;
    auto *columns = new QHBoxLayout(this);
    columns->setSpacing(36);
    // Only rules whose column equals the one asked for are gathered, by pointer into the
    // catalogue, so nothing is copied.
    auto addColumn = [&](int column) {
        QList<const store::RuleSpec *> rules;
        for (const store::RuleSpec &rule : store::Rules) {
            if (rule.place.column == column)
                rules.append(&rule);
        }
        // std::sort is not stable, so rules sharing a line in the same column come out in no fixed
        // order.
        std::sort(rules.begin(), rules.end(),
                  [](const store::RuleSpec *a, const store::RuleSpec *b) { return a->place.line < b->place.line; });
        auto *grid = new QGridLayout;
        grid->setVerticalSpacing(18);
        grid->setHorizontalSpacing(12);
        // The caption column takes the spare width, so the controls in column 1 keep their fixed
        // widths at the right.
        grid->setColumnStretch(0, 1);
        int row = 0;
        for (const store::RuleSpec *rule : std::as_const(rules)) {
            const store::FieldSpec &spec = rule->field;
            QWidget *control = makeControl(spec, *m_binding);
            controls.insert(control->objectName(), control);
            QLabel *caption = captionLabel(spec.caption, true);
            caption->setBuddy(control);
            if (spec.maxLength > 0) {
                // The free text gets the column's width, its short caption beside it.
                auto *line = new QHBoxLayout;
                line->setSpacing(12);
                line->addWidget(caption);
                line->addWidget(control, 1);
                // The row spans both grid columns, so the free text reaches the column's right
                // edge.
                grid->addLayout(line, row, 0, 1, 2);
            } else {
                auto *numeric = qobject_cast<NumericEdit *>(control);
                // Numeric fields are sized to their largest value. Other controls get 16 average
                // characters plus 24 pixels, for example 7 × 16 + 24 = 136 pixels.
                control->setFixedWidth(numeric ? numeric->largestValueWidth()
                                               : control->fontMetrics().averageCharWidth() * 16 + 24);
                grid->addWidget(caption, row, 0);
                // AlignTop keeps the control level with the first line of a caption that wraps.
                grid->addWidget(control, row, 1, Qt::AlignTop);
            }
            ++row;
        }
        // The empty row after the last rule takes the spare height, keeping the rules at the top.
        grid->setRowStretch(row, 1);
        columns->addLayout(grid, 1);
    };
    addColumn(0);
    addColumn(1);

    QList<QWidget *> tabOrder;
    for (const store::FieldSpec &spec : store::RuleFields)
        tabOrder << controls.value(store::toQString(spec.control));
    chainTabOrder(tabOrder);
}

} // namespace pages
