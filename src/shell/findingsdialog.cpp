#include "findingsdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { Level, Page, Field, Values, Explanation };

// A tree measures a row without its columns' widths: wrapped texts need them.
class WrappingDelegate : public QStyledItemDelegate
{
public:
    explicit WrappingDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem inColumn(option);
        // (The style wraps only inside a valid rectangle: one with a height.)
        inColumn.rect = QRect(0, 0, m_view->columnWidth(index.column()), option.fontMetrics.height());
        inColumn.features |= QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(inColumn, index);
    }

private:
    QTreeView *m_view;
};

} // namespace

FindingsDialog::FindingsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KontrolaDanych"));
    setWindowTitle(QStringLiteral("Kontrola danych"));
    auto *layout = new QVBoxLayout(this);
    m_summary = new QLabel;
    layout->addWidget(m_summary);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lv_kontrola"));
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    m_list->setHeaderLabels({QStringLiteral("Poziom"), QStringLiteral("Strona"), QStringLiteral("Pole"),
                             QStringLiteral("Wartości"), QStringLiteral("Wyjaśnienie")});
    // The short columns as wide as their texts; the field and the values in
    // columns of their own width and the explanation in the rest, each wrapped
    // into as many lines as it needs, so that no text runs beyond the window.
    QHeaderView *header = m_list->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(Level, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Page, QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    const int charWidth = fontMetrics().averageCharWidth();
    header->resizeSection(Field, charWidth * 18);
    header->resizeSection(Values, charWidth * 18);
    // The tree keeps each row's height until it lays its items out again.
    connect(header, &QHeaderView::sectionResized, m_list, [this] { m_list->doItemsLayout(); });
    layout->addWidget(m_list, 1);
    layout->addWidget(new QLabel(QStringLiteral("Dwukrotne kliknięcie pokazuje pole na jego stronie. Po poprawkach "
                                                "„Sprawdź ponownie” odświeża listę.")));
    auto *buttons = new QDialogButtonBox;
    QPushButton *again = buttons->addButton(QStringLiteral("Sprawdź ponownie"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("bb_sprawdz"));
    connect(again, &QPushButton::clicked, this, &FindingsDialog::checkAgainRequested);
    buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const int row = m_list->indexOfTopLevelItem(item);
        if (row >= 0 && row < m_findings.size())
            emit findingActivated(m_findings[row]);
    });
    // Wide enough for most explanations on one line, but never beyond the screen.
    const QRect screen = (parent ? parent->screen() : this->screen())->availableGeometry();
    resize(std::min(1100, screen.width() - 40), std::min(420, screen.height() - 80));
}

void FindingsDialog::setFindings(const QList<check::Finding> &findings)
{
    m_findings = findings;
    m_summary->setText(check::summaryText(findings));
    m_list->clear();
    for (const check::Finding &f : findings) {
        auto *item =
            new QTreeWidgetItem(m_list, {check::levelText(f.level), f.page, f.caption, f.values, f.explanation});
        if (f.level == check::Level::Error)
            item->setForeground(Level, QColor(Qt::red));
    }
}
