/*
 * Keeps the first column in view by laying a second QTableView, a child of the table, over the
 * table's left edge. It shares the table's model and selection model and shows column 0 only. The
 * two vertical scroll bars drive each other, and the overlay copies the table's column-0 width and
 * row heights as they change. placeFrozenView places it again after each resize, geometry update
 * or model change, while moveCursor and scrollTo keep cells from going under it.
 */
#include "frozencolumntable.h"

#include <QHeaderView>
#include <QScrollBar>

FrozenColumnTable::FrozenColumnTable(QWidget *parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    // The overlay takes no focus, has no frame or scroll bars, and moves only with the table's
    // vertical bar.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both views scroll by pixels, so the shared scroll value means the same offset in each and
    // rows stay lined up.
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // Putting the viewport below the overlay lets the frozen column be painted over the table's
    // own first column.
    viewport()->stackUnder(m_frozen);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == 0) {
            m_frozen->setColumnWidth(0, size);
            placeFrozenView();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_frozen->setRowHeight(row, size); });
    // The bars are linked both ways, so the wheel over either view scrolls both; setValue with an
    // unchanged value emits nothing, which ends the round trip.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
}

void FrozenColumnTable::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // With one selection model, a row selected in either view is selected in both.
    m_frozen->setSelectionModel(selectionModel());
    // After a reset, a layout change or new columns, every column but the first is hidden again,
    // since new columns would otherwise show in the overlay.
    connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnTable::showFirstColumnOnly);
    connect(model, &QAbstractItemModel::layoutChanged, this, &FrozenColumnTable::showFirstColumnOnly);
    connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenColumnTable::showFirstColumnOnly);
    showFirstColumnOnly();
}

void FrozenColumnTable::showFirstColumnOnly()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        m_frozen->setColumnHidden(c, c > 0);
    m_frozen->setColumnWidth(0, columnWidth(0));
    placeFrozenView();
}

void FrozenColumnTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozenView();
}

void FrozenColumnTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozenView();
}

void FrozenColumnTable::placeFrozenView()
{
    // The rows as high as the table's, in the table's look.
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setWordWrap(wordWrap());
    m_frozen->setAlternatingRowColors(alternatingRowColors());
    // The overlay starts where the table's cells start, after the frame and any row header, and
    // reaches over the header row and the viewport, so its own header covers the table's column-0
    // header.
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    m_frozen->setGeometry(left, frameWidth(), columnWidth(0), viewport()->height() + horizontalHeader()->height());
    // Hidden when there is no model or the model has no columns.
    m_frozen->setVisible(model() && model()->columnCount() > 0);
}

QModelIndex FrozenColumnTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // A cell reached to the left must not stay hidden under the frozen column.
    const int hiddenBy = columnWidth(0) - visualRect(current).left();
    if (cursorAction == MoveLeft && current.column() > 0 && hiddenBy > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hiddenBy);
    return current;
}

// A column-0 index is never scrolled to, neither sideways nor up or down, since the overlay
// already shows that column.
void FrozenColumnTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The first column is always in view.
    if (index.column() > 0)
        QTableView::scrollTo(index, hint);
}
