/*
 * A non-modal dialog that adds a component to the loan-capital group chosen in CapitalWorkflow.
 * cb_skl lists the group's components after a blank item, and it is refilled whenever the workflow
 * signals groupComponentsChanged. The chosen component's Rodzaj decides which detail control is
 * shown: the list cb_szcz (filled from listEntries), the free text e_uw, or neither. Saving passes
 * the visible detail and the value to addComponent; on success the form is reset and hidden. Esc
 * from any control goes through reject, which also resets the form.
 */
#include "addcomponentdialog.h"

#include "common/messages.h"
#include "notypingcombobox.h"
#include "numericedit.h"
#include "pagelayout.h"
#include "textedit.h"
#include "workflow/capitalworkflow.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace pages {

// Only the title, system menu and close button are requested for the frame.
AddComponentDialog::AddComponentDialog(CapitalWorkflow &workflow, Messages &messages, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_workflow(workflow), m_messages(messages)
{
    setObjectName(QStringLiteral("Tdodaj_s"));
    setWindowTitle(QStringLiteral("Dodawanie składnika kapitału pożyczkowego Funduszu Pożyczkowego"));
    // The page behind stays usable; showCentred brings the same instance back.
    setModal(false);

    cb_skl = new NoTypingComboBox;
    cb_skl->setObjectName(QStringLiteral("cb_skl"));
    l_ul = captionLabel(QStringLiteral("Szczegóły"));
    l_ul->setObjectName(QStringLiteral("l_ul"));
    cb_szcz = new NoTypingComboBox;
    cb_szcz->setObjectName(QStringLiteral("cb_szcz"));
    l_u = captionLabel(QStringLiteral("Szczegóły"));
    l_u->setObjectName(QStringLiteral("l_u"));
    e_uw = new TextEdit(100);
    e_uw->setObjectName(QStringLiteral("e_uw"));
    Jvw_kap = new NumericEdit(store::FieldKind::Money);
    Jvw_kap->setObjectName(QStringLiteral("Jvw_kap"));
    BitBtn1 = new QPushButton(QStringLiteral("Zapisz"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // The button does not become the default when it gets focus.
    BitBtn1->setAutoDefault(false);

    // Wide enough for the caption and for the dictionary's long names.
    const int wide = fontMetrics().averageCharWidth() * 85;
    cb_skl->setMinimumWidth(wide);
    cb_szcz->setMinimumWidth(wide);
    e_uw->setMinimumWidth(wide);
    // Sized to the widest value the money field can hold.
    Jvw_kap->setFixedWidth(Jvw_kap->largestValueWidth());

    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setContentsMargins(16, 16, 16, 16);
    QLabel *component = captionLabel(QStringLiteral("Składnik"));
    component->setBuddy(cb_skl);
    grid->addWidget(component, 0, 0);
    grid->addWidget(cb_skl, 0, 1);
    auto *labels = new QWidget;
    auto *labelsRow = new QHBoxLayout(labels);
    labelsRow->setContentsMargins(0, 0, 0, 0);
    labelsRow->addWidget(l_ul);
    labelsRow->addWidget(l_u);
    auto *details = new QWidget;
    auto *detailsRow = new QHBoxLayout(details);
    detailsRow->setContentsMargins(0, 0, 0, 0);
    detailsRow->addWidget(cb_szcz);
    detailsRow->addWidget(e_uw);
    grid->addWidget(labels, 1, 0);
    grid->addWidget(details, 1, 1);
    QLabel *value = captionLabel(QStringLiteral("Wartość"));
    value->setBuddy(Jvw_kap);
    grid->addWidget(value, 2, 0);
    grid->addWidget(Jvw_kap, 2, 1, Qt::AlignLeft);
    grid->addWidget(BitBtn1, 3, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // The two kinds of details share one place, only one of them ever shown; the
    // row keeps its room while both are hidden, so nothing moves under the mouse.
    details->setMinimumHeight(cb_szcz->sizeHint().height());
    labels->setMinimumWidth(l_ul->sizeHint().width());
    // Both detail pairs are hidden before the size is fixed, and the dialog cannot be resized
    // later.
    showDetails(false, false);
    setFixedSize(sizeHint());

    connect(&m_workflow, &CapitalWorkflow::groupComponentsChanged, this, &AddComponentDialog::showGroupComponents);
    // activated fires only on user choice, not on the setCurrentIndex calls in this class.
    connect(cb_skl, &QComboBox::activated, this, &AddComponentDialog::cb_sklSelect);
    connect(BitBtn1, &QPushButton::clicked, this, &AddComponentDialog::BitBtn1Click);
    // The dialog sees every key before its controls, for Esc.
    for (QWidget *w : {static_cast<QWidget *>(cb_skl), static_cast<QWidget *>(cb_szcz), static_cast<QWidget *>(e_uw),
                       static_cast<QWidget *>(Jvw_kap), static_cast<QWidget *>(BitBtn1)})
        w->installEventFilter(this);
}

const store::GroupComponentList &AddComponentDialog::groupComponents() const
{
    return m_workflow.groupComponents();
}

void AddComponentDialog::showGroupComponents()
{
    cb_skl->clear();
    // The blank first item shifts every component one place; chosenComponent relies on this
    // offset.
    cb_skl->addItem(QString());
    for (const store::GroupComponent &c : groupComponents())
        cb_skl->addItem(c.Nazwa);
    // Index -1 leaves the box showing nothing chosen, and the details are hidden to match.
    cb_skl->setCurrentIndex(-1);
    showDetails(false, false);
}

void AddComponentDialog::showCentred()
{
    // Centred only when opening; a dialog that is already shown keeps the place the user gave it.
    if (!isVisible()) {
        // screen() can be null before the window has one, so the primary screen is used instead.
        const QRect desktop = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(desktop.center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

const store::GroupComponent *AddComponentDialog::chosenComponent() const
{
    // Item i (from 1) is entry i - 1: of two components with one name, the one picked.
    const store::GroupComponentList &components = groupComponents();
    const int index = cb_skl->currentIndex() - 1;
    // Item 3 maps to components[2]. The blank item gives -1 and returns null, as does an index
    // whose name differs from the shown text.
    if (index < 0 || index >= components.size() || components[index].Nazwa != cb_skl->currentText())
        return nullptr;
    return &components[index];
}

void AddComponentDialog::showDetails(bool list, bool text)
{
    l_ul->setVisible(list);
    cb_szcz->setVisible(list);
    l_u->setVisible(text);
    e_uw->setVisible(text);
}

void AddComponentDialog::cb_sklSelect()
{
    const store::GroupComponent *entry = chosenComponent();
    // Without an entry, 0 is used as the Rodzaj for the switch.
    const qint64 rodzaj = entry ? entry->Rodzaj : 0;
    switch (rodzaj) {
    case store::RodzajListEntry: {
        std::optional<QStringList> entries;
        try {
            entries = m_workflow.listEntries(*entry);
        } catch (const std::exception &e) {
            showFailure(m_messages, e);
            return;
        }
        // No entries: the details stay as they were and the combo is not refilled.
        if (!entries)
            return;
        cb_szcz->clear();
        // A blank first item is selected, so the list detail is empty until the user picks one.
        cb_szcz->addItem(QString());
        cb_szcz->addItems(*entries);
        cb_szcz->setCurrentIndex(0);
        showDetails(true, false);
        break;
    }
    case store::RodzajFreeText:
        showDetails(false, true);
        break;
    case store::RodzajValueOnly:
        showDetails(false, false);
        break;
    // Any other Rodzaj hides only the text pair and leaves the list pair as it was.
    default:
        l_u->hide();
        e_uw->hide();
        break;
    }
}

void AddComponentDialog::BitBtn1Click()
{
    // Catches the blank item as well as no item at all.
    if (cb_skl->currentText().isEmpty()) {
        m_messages.showWarning(QStringLiteral("Nie wybrano składnika !"), QStringLiteral("Uwaga !"));
        return;
    }
    const store::GroupComponent *entry = chosenComponent();
    // A non-empty text with no matching entry returns without a message.
    if (!entry)
        return;
    // Only the details the user can see are stored: a text typed for another
    // component and then hidden does not travel with this one.
    QString details;
    if (entry->Rodzaj == store::RodzajListEntry)
        details = cb_szcz->currentText();
    else if (entry->Rodzaj == store::RodzajFreeText)
        details = e_uw->text();
    try {
        // On false or on an exception the dialog stays open with its inputs, so the user can
        // retry.
        if (!m_workflow.addComponent(*entry, Jvw_kap->value().toMoney(), details))
            return;
    } catch (const std::exception &e) {
        showFailure(m_messages, e);
        return;
    }
    // The order is: clear the text, report success, reset the choices and value, then hide.
    e_uw->clear();
    m_messages.showInformation(QStringLiteral("Składnik dodany pomyślnie"), applicationTitle());
    FormClose();
    cb_szcz->setCurrentIndex(-1);
    hide();
}

void AddComponentDialog::FormClose()
{
    showDetails(false, false);
    // Reset selects the blank item 0, while a new list (showGroupComponents) selects -1.
    cb_skl->setCurrentIndex(cb_skl->count() > 0 ? 0 : -1);
    Jvw_kap->clear();
}

// Esc and any other path to reject reset the form before the dialog closes.
void AddComponentDialog::reject()
{
    FormClose();
    QDialog::reject();
}

bool AddComponentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key, so the control does not also act on Esc.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pages
