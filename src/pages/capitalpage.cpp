/*
 * A page for a period's loan capital. The group combo cb_grupa is bound to a PageModel field. The
 * component grid is a RowTable over workflow.components(), with editable value and details
 * columns. The total, change amount and reason fields are bound through FieldBinding, and a
 * sources grid reads model.capitalSources(). User actions call CapitalWorkflow through runAction,
 * which turns exceptions into failure messages. The componentsChanged and capitalSourcesChanged
 * signals reset the grids and select their first row. Component buttons are enabled only after a
 * group is chosen successfully; source buttons follow periodOpened.
 */
#include "capitalpage.h"

#include "addcomponentdialog.h"
#include "capitalsourcedialog.h"
#include "common/messages.h"
#include "common/numberformat.h"
#include "fieldbinding.h"
#include "notypingcombobox.h"
#include "numericedit.h"
#include "pagelayout.h"
#include "rowtable.h"
#include "store/fields.h"
#include "store/pagemodel.h"
#include "textedit.h"
#include "workflow/capitalworkflow.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace pages {

namespace {

// Used both as the combo's object name and as the key of the group field in the model.
const QString GroupControl = QStringLiteral("cb_grupa");

// The columns of the component grid (JvDBGrid1) and of the sources grid (JvDBGrid2).
enum ComponentColumn { ComponentName, ComponentValue, ComponentId, ComponentDetails };
enum SourceColumn { SourceId, SourceName, SourceAmount };

// Amounts in the grids: thousands separated the Polish way, two decimals.
QString shownAmount(db::Money amount)
{
    return numbers::money(amount);
}

// The amount as typed into an editor: no separators.
QString editedAmount(db::Money amount)
{
    return amount.format(2, u',');
}

// Finds the field spec by control name. A missing name throws logic_error while the page is being
// built.
const store::FieldSpec &capitalSpec(std::string_view control)
{
    for (const store::FieldSpec &spec : store::CapitalFields) {
        if (spec.control == control)
            return spec;
    }
    throw std::logic_error("no capital field " + std::string(control));
}

QPushButton *button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons start disabled; periodOpened and cb_grupaSelect enable them.
    b->setEnabled(false);
    b->setAutoDefault(false);
    return b;
}

QTableView *grid(const char *name)
{
    auto *view = new QTableView;
    view->setObjectName(QString::fromLatin1(name));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setHighlightSections(false);
    // At least six default-height rows stay visible.
    view->setMinimumHeight(view->verticalHeader()->defaultSectionSize() * 6);
    return view;
}

QLabel *heading(const QString &text)
{
    QLabel *label = captionLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The value column edits with a money field, the details with a line of at most
// the column's 100 characters.
class ComponentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The value column gets a money editor; any other column that is edited gets a TextEdit.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (index.column() == ComponentValue)
            return new NumericEdit(store::FieldKind::Money, parent);
        return new TextEdit(100, parent);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *numeric = qobject_cast<NumericEdit *>(editor))
            numeric->setNumberText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
    }

    // The editor's plain number text is stored, not the formatted amount.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *numeric = qobject_cast<NumericEdit *>(editor))
            model->setData(index, numeric->numberText(), Qt::EditRole);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }
};

} // namespace

CapitalPage::CapitalPage(store::PageModel &model, CapitalWorkflow &workflow, Messages &messages, QWidget *parent)
    : QWidget(parent), m_model(model), m_workflow(workflow), m_messages(messages),
      m_binding(new FieldBinding(model, this)), m_chooseFile([this] { return QFileDialog::getOpenFileName(window()); })
{
    setObjectName(QStringLiteral("CapitalPage"));
    setToolTip(QStringLiteral("Aby usunąc nalezy wybrac pozycje z listy i nacisnac przycisk"));
    buildLayout();

    m_addDialog = new AddComponentDialog(m_workflow, m_messages, this);
    // The whole table is reset after any change to the components, then its first row is made
    // current.
    connect(&m_workflow, &CapitalWorkflow::componentsChanged, this, [this] {
        m_components->reset();
        selectFirstRow(JvDBGrid1);
    });

    // The model replaced the group list, so the combo is refilled and the group is cleared.
    connect(&m_model, &store::PageModel::itemsChanged, this, [this](const QString &control) {
        if (control == GroupControl)
            showGroupItems();
    });
    // The binding shows an empty group as an extra blank item; no group chosen is
    // an empty box instead. Connected after the binding, so this runs after it.
    connect(&m_model, &store::PageModel::fieldChanged, this, [this](const QString &control) {
        if (control == GroupControl && m_model.text(GroupControl).isEmpty())
            removeExtraGroupItem();
    });
    connect(&m_model, &store::PageModel::capitalSourcesChanged, this, [this] {
        m_sources->reset();
        selectFirstRow(JvDBGrid2);
    });
    // Fills the combo once for the model's current group list.
    showGroupItems();
}

CapitalPage::~CapitalPage() = default;

void CapitalPage::buildLayout()
{
    cb_grupa = new NoTypingComboBox;
    cb_grupa->setObjectName(GroupControl);
    cb_grupa->setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    // The width set above is kept; long names do not widen the box.
    cb_grupa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_binding->bind(cb_grupa);
    connect(cb_grupa, &QComboBox::activated, this, &CapitalPage::cb_grupaSelect);

    // at() throws for a row outside the workflow's list.
    const auto component = [this](int row) -> const store::CapitalComponent & {
        return m_workflow.components().at(row);
    };
    m_components =
        new RowTable([this] { return int(m_workflow.components().size()); },
                     {{QStringLiteral("Rodzaj "),
                       [=](int row) { return QVariant(component(row).NAZ_PROJEKTU_SLOWN); },
                       {},
                       {},
                       [=](int row) { return QVariant(component(row).SKLADNIK); }},
                      {QStringLiteral("Wartość "),
                       [=](int row) { return QVariant(shownAmount(component(row).WARTOSC.value_or(db::Money()))); },
                       [=](int row) { return editedAmount(component(row).WARTOSC.value_or(db::Money())); },
                       [this](int row, const QString &text) { return commitComponentValue(row, text); },
                       {},
                       true},
                      {QStringLiteral("ID_SKL"), [=](int row) { return QVariant(component(row).ID_SKL); }},
                      {QStringLiteral("Szczegóły"), [=](int row) { return QVariant(component(row).SZCZEGOLY); },
                       [=](int row) { return component(row).SZCZEGOLY; },
                       [this](int row, const QString &text) {
                           // runAction yields false when the setter throws, as well as when it
                           // returns false.
                           return runAction([&] { return m_workflow.setComponentDetails(row, text); });
                       }}},
                     this);
    JvDBGrid1 = grid("JvDBGrid1");
    JvDBGrid1->setModel(m_components);
    JvDBGrid1->setItemDelegate(new ComponentDelegate(JvDBGrid1));
    // The ID stays in the model but is not shown.
    JvDBGrid1->setColumnHidden(ComponentId, true);
    // Typing on a selected cell starts editing it.
    JvDBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    QHeaderView *header = JvDBGrid1->horizontalHeader();
    header->setSectionResizeMode(ComponentName, QHeaderView::Interactive);
    header->resizeSection(ComponentName, fontMetrics().averageCharWidth() * 55);
    header->resizeSection(ComponentValue, fontMetrics().averageCharWidth() * 20);
    header->setStretchLastSection(true);

    bb_dskl = button("bb_dskl", QStringLiteral("Dodaj "));
    bb_uskl = button("bb_uskl", QStringLiteral("Usuń"));
    connect(bb_dskl, &QPushButton::clicked, this, &CapitalPage::bb_dsklClick);
    connect(bb_uskl, &QPushButton::clicked, this, &CapitalPage::bb_usklClick);

    // The cast assumes makeControl builds a NumericEdit for this spec.
    JvValidateEdit7 = static_cast<NumericEdit *>(makeControl(capitalSpec("JvValidateEdit7"), *m_binding));
    // The sum is shown but not edited.
    JvValidateEdit7->setReadOnly(true);
    JvValidateEdit7->setFixedWidth(JvValidateEdit7->largestValueWidth());
    auto *Prz_kw = static_cast<NumericEdit *>(makeControl(capitalSpec("Prz_kw"), *m_binding));
    Prz_kw->setFixedWidth(Prz_kw->largestValueWidth());
    QWidget *Przyr_spad = makeControl(capitalSpec("Przyr_spad"), *m_binding);
    Przyr_spad->setMinimumWidth(fontMetrics().averageCharWidth() * 70);

    const auto source = [this](int row) -> const store::CapitalSource & { return m_model.capitalSources().at(row); };
    m_sources = new RowTable([this] { return int(m_model.capitalSources().size()); },
                             {{QStringLiteral("ID"), [=](int row) { return QVariant(source(row).id); }},
                              {QStringLiteral("Nazwa źródła"), [=](int row) { return QVariant(source(row).nazwa); }},
                              {QStringLiteral("Kwota"),
                               [=](int row) { return QVariant(shownAmount(source(row).kwota.value_or(db::Money()))); },
                               {},
                               {},
                               {},
                               true}},
                             this);
    JvDBGrid2 = grid("JvDBGrid2");
    JvDBGrid2->setModel(m_sources);
    JvDBGrid2->setColumnHidden(SourceId, true);
    // Sources are not edited in the grid; a double-click opens CapitalSourceDialog instead.
    JvDBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name takes the room; the amount keeps a column of its own width beside it.
    JvDBGrid2->horizontalHeader()->setSectionResizeMode(SourceName, QHeaderView::Stretch);
    JvDBGrid2->horizontalHeader()->resizeSection(SourceAmount, fontMetrics().averageCharWidth() * 24);
    connect(JvDBGrid2, &QAbstractItemView::doubleClicked, this, &CapitalPage::JvDBGrid2DblClick);

    bb_Dzrod = button("bb_Dzrod", QStringLiteral("Dodaj "));
    bb_Uzrod = button("bb_Uzrod", QStringLiteral("Usuń"));
    connect(bb_Dzrod, &QPushButton::clicked, this, &CapitalPage::bb_DzrodClick);
    connect(bb_Uzrod, &QPushButton::clicked, this, &CapitalPage::bb_UzrodClick);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(10);

    // Components of the chosen group.
    auto *choice = new QHBoxLayout;
    QLabel *groupLabel = captionLabel(QStringLiteral("Wybór grupy kapitału pożyczkowego"));
    groupLabel->setBuddy(cb_grupa);
    choice->addWidget(groupLabel);
    choice->addWidget(cb_grupa);
    choice->addStretch(1);
    page->addLayout(choice);
    m_dictionaryHint = new QLabel(
        QStringLiteral("Słownik składników kapitału pożyczkowego jest pusty, więc nie ma grup do wyboru. Wczytaj "
                       "słownik z menu „Menu” → „Wczytanie słownika składników”, a potem otwórz okres ponownie "
                       "(„Edycja okresu”)."));
    m_dictionaryHint->setObjectName(QStringLiteral("l_pusty_slownik"));
    m_dictionaryHint->setWordWrap(true);
    m_dictionaryHint->setHidden(true);
    page->addWidget(m_dictionaryHint);

    auto *components = new QGridLayout;
    components->setHorizontalSpacing(12);
    // The grid spans three rows; row 2 stretches, so the two buttons stay at the top.
    components->addWidget(JvDBGrid1, 0, 0, 3, 1);
    components->addWidget(bb_dskl, 0, 1);
    components->addWidget(bb_uskl, 1, 1);
    components->setRowStretch(2, 1);
    auto *total = new QHBoxLayout;
    total->addStretch(1);
    QLabel *totalLabel = captionLabel(QStringLiteral("Suma:"));
    totalLabel->setBuddy(JvValidateEdit7);
    total->addWidget(totalLabel);
    total->addWidget(JvValidateEdit7);
    components->addLayout(total, 3, 0);
    components->setColumnStretch(0, 1);
    // Spare height is shared 3 to 2 between the components block and the sources block.
    page->addLayout(components, 3);

    // The change of the capital in the period.
    page->addSpacing(6);
    page->addWidget(heading(QStringLiteral("Dane dotyczące kapitału pożyczkowego")));
    auto *change = new QGridLayout;
    change->setHorizontalSpacing(12);
    QLabel *amountLabel = captionLabel(capitalSpec("Prz_kw").caption);
    amountLabel->setBuddy(Prz_kw);
    QLabel *reasonLabel = captionLabel(capitalSpec("Przyr_spad").caption);
    reasonLabel->setBuddy(Przyr_spad);
    change->addWidget(amountLabel, 0, 0);
    change->addWidget(Prz_kw, 0, 1, Qt::AlignLeft);
    change->addWidget(reasonLabel, 1, 0);
    change->addWidget(Przyr_spad, 1, 1);
    change->setColumnStretch(2, 1);
    page->addLayout(change);

    // The sources of new capital.
    page->addSpacing(6);
    page->addWidget(heading(QStringLiteral("Źródła pozyskanego kapitału w okresie sprawozdawczym")));
    auto *sources = new QGridLayout;
    sources->setHorizontalSpacing(12);
    sources->addWidget(JvDBGrid2, 0, 0, 3, 1);
    sources->addWidget(bb_Dzrod, 0, 1);
    sources->addWidget(bb_Uzrod, 1, 1);
    sources->setRowStretch(2, 1);
    sources->setColumnStretch(0, 1);
    page->addLayout(sources, 2);

    chainTabOrder({cb_grupa, JvDBGrid1, bb_dskl, bb_uskl, Prz_kw, Przyr_spad, JvDBGrid2, bb_Dzrod, bb_Uzrod});
}

// Returns false both when the action fails and when it throws; the failure is shown to the user.
bool CapitalPage::runAction(const std::function<bool()> &action)
{
    try {
        return action();
    } catch (const std::exception &e) {
        showFailure(m_messages, e);
        return false;
    }
}

const store::GroupComponentList &CapitalPage::groupComponents() const
{
    return m_workflow.groupComponents();
}

void CapitalPage::showGroupItems()
{
    // A new list of groups: none of them is chosen yet.
    {
        // Blocks the combo's signals while it is refilled, so the intermediate indexes reach no
        // listener.
        const QSignalBlocker block(cb_grupa);
        cb_grupa->clear();
        cb_grupa->addItems(m_model.items(GroupControl));
        cb_grupa->setCurrentIndex(-1);
    }
    // Written only when the field holds a group, so an already empty field is not set again.
    if (!m_model.text(GroupControl).isEmpty())
        m_model.setText(GroupControl, QString());
    clearGroup();
    showDictionaryHint();
}

void CapitalPage::showDictionaryHint()
{
    // The hint appears only for an open period with no groups to choose.
    m_dictionaryHint->setHidden(!m_workflow.period().isOpen || cb_grupa->count() > 0);
}

void CapitalPage::removeExtraGroupItem()
{
    const QSignalBlocker block(cb_grupa);
    // Walking from the end keeps the indexes still to be checked valid while items are removed.
    for (int i = cb_grupa->count() - 1; i >= 0; --i) {
        if (cb_grupa->itemData(i, FieldBinding::ExtraItemRole).toBool())
            cb_grupa->removeItem(i);
    }
    cb_grupa->setCurrentIndex(-1);
}

void CapitalPage::clearGroup()
{
    // Dropping the group also hides the add dialog and disables the component buttons until a
    // group is chosen.
    cb_grupa->setCurrentIndex(-1);
    m_workflow.clearGroup();
    m_addDialog->hide();
    bb_dskl->setEnabled(false);
    bb_uskl->setEnabled(false);
}

void CapitalPage::periodOpened(bool open)
{
    clearGroup();
    // Source buttons follow the period's open state.
    bb_Dzrod->setEnabled(open);
    bb_Uzrod->setEnabled(open);
    showDictionaryHint();
}

void CapitalPage::selectFirstRow(QTableView *view)
{
    // Like a dataset's cursor, a grid with rows always has a current one.
    if (view->model()->rowCount() == 0)
        return;
    int column = 0;
    // Skips hidden columns; in the sources grid the hidden ID makes column 1 current.
    while (view->isColumnHidden(column))
        ++column;
    view->setCurrentIndex(view->model()->index(0, column));
}

void CapitalPage::cb_grupaSelect()
{
    const int index = cb_grupa->currentIndex();
    // Buttons are enabled only on success; a failure leaves them as they were.
    if (runAction([&] { return m_workflow.chooseGroup(index); })) {
        bb_dskl->setEnabled(true);
        bb_uskl->setEnabled(true);
    }
}

void CapitalPage::Ts_kap_pozEnter()
{
    runAction([this] { return m_workflow.showGroupTotal(); });
}

void CapitalPage::bb_dsklClick()
{
    m_addDialog->showCentred();
}

void CapitalPage::bb_usklClick()
{
    const QModelIndex current = JvDBGrid1->currentIndex();
    // With no current row, -1 is passed and the workflow decides what to do.
    const int row = current.isValid() ? current.row() : -1;
    runAction([&] { return m_workflow.deleteComponent(row); });
}

bool CapitalPage::commitComponentValue(int row, const QString &text)
{
    // Empty counts as 0, as in every numeric field; what is not a number keeps the value.
    const db::Money value =
        text.trimmed().isEmpty()
            ? db::Money()
            : db::Money::parse(text).value_or(m_workflow.components().at(row).WARTOSC.value_or(db::Money()));
    return runAction([&] { return m_workflow.setComponentValue(row, value); });
}

void CapitalPage::bb_DzrodClick()
{
    EditCapitalSource(false, QString(), 0, db::Money());
}

void CapitalPage::JvDBGrid2DblClick()
{
    const QModelIndex current = JvDBGrid2->currentIndex();
    if (!current.isValid())
        return;
    // Copied, since the workflow call can change the list.
    const store::CapitalSource source = m_model.capitalSources().at(current.row());
    // Only sources with an ID above 0 open the edit dialog.
    if (source.id > 0)
        EditCapitalSource(true, source.nazwa, source.id, source.kwota.value_or(db::Money()));
}

void CapitalPage::bb_UzrodClick()
{
    const QModelIndex current = JvDBGrid2->currentIndex();
    if (!current.isValid())
        return;
    const qint64 id = m_model.capitalSources().at(current.row()).id;
    runAction([&] { return m_workflow.deleteSource(id); });
}

void CapitalPage::EditCapitalSource(bool editing, const QString &name, qint64 id, db::Money amount)
{
    QString newName;
    db::Money newAmount;
    {
        CapitalSourceDialog dialog(editing, name, amount, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        newName = dialog.name();
        newAmount = dialog.amount();
    }
    runAction([&] {
        // editing picks edit by id; otherwise a new source is added with the entered name and
        // amount.
        return editing ? m_workflow.editSource(id, newName, newAmount) : m_workflow.addSource(newName, newAmount);
    });
}

void CapitalPage::WczytClick()
{
    m_messages.showWarning(
        QStringLiteral("Zaczytanie nowego słownika spowoduje zmiany w składnikach kapitału pożyczkowego!"),
        QStringLiteral("Ostrzeżenie !"));
    // The warning comes first and the confirmation second; a no at the confirmation ends the load.
    if (!m_messages.askBeforeDestroying(QStringLiteral("Czy na pewno chcesz zaczytać nowy słownik?"),
                                        QStringLiteral("Pytanie")))
        return;
    const QString path = m_chooseFile();
    // An empty path means the file choice was cancelled.
    if (path.isEmpty())
        return;
    runAction([&] { return m_workflow.loadDictionary(path); });
}

} // namespace pages
