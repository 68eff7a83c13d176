#pragma once

#include <QTableView>

// A table whose first column stays in view when the others scroll sideways: a
// second view of the same model, showing that column only, lies over the
// table's left edge and follows its rows, selection and column width.
class FrozenColumnTable : public QTableView
{
    Q_OBJECT

public:
    explicit FrozenColumnTable(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The view over the first column.
    QTableView *frozenView() const { return m_frozen; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    // Shows only the first column of the model as it is now.
    void showFirstColumnOnly();
    void placeFrozenView();

    QTableView *m_frozen;
};
