/*
 * Shows a fixed-size dialog that asks for a capital source's name and amount, pre-filled with the
 * values passed in. Zapisz accepts the dialog and Anuluj rejects it, after which the caller reads
 * name() and amount(). The amount field is a decimal NumericEdit and is filled through a
 * two-decimal NumericValue. Each time the dialog is shown it centres itself on its screen.
 */
#include "capitalsourcedialog.h"

#include "numericedit.h"
#include "pagelayout.h"
#include "store/pagemodel.h"
#include "textedit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace pages {

CapitalSourceDialog::CapitalSourceDialog(bool editing, const QString &name, db::Money amount, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CapitalSourceDialog"));
    setWindowTitle(editing ? QStringLiteral("Edycja źródła") : QStringLiteral("Dodawanie źródła"));
    setFixedSize(410, 244);

    m_name = new TextEdit(100); // DANE_KAP.NAZWA
    m_name->setText(name);
    m_name->setObjectName(QStringLiteral("Nazwa"));
    m_name->setFixedWidth(249);
    m_amount = new NumericEdit(store::FieldKind::Decimal);
    m_amount->setObjectName(QStringLiteral("Kwota"));
    // The field is 129 pixels wide, or wider when that is needed to show the largest negative
    // amount the field can hold without cutting it.
    m_amount->setFixedWidth(std::max(129, m_amount->largestValueWidth()));
    // The money value is turned into text by a Decimal NumericValue with two decimals, and
    // setNumberText shows it the way the edit itself shows a number it is not editing.
    store::NumericValue shown(store::FieldKind::Decimal, 2);
    shown.setMoney(amount);
    m_amount->setNumberText(shown.text());

    auto *save = new QPushButton(QStringLiteral("Zapisz"));
    save->setObjectName(QStringLiteral("Zapisz"));
    // As the default button, Zapisz is pressed by Enter in either field, so Enter accepts the
    // dialog.
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setObjectName(QStringLiteral("Anuluj"));
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 24);
    QLabel *nameLabel = captionLabel(QStringLiteral("Nazwa źródła"));
    nameLabel->setBuddy(m_name);
    column->addWidget(nameLabel);
    column->addWidget(m_name);
    column->addSpacing(8);
    QLabel *amountLabel = captionLabel(QStringLiteral("Kwota źrodła"));
    amountLabel->setBuddy(m_amount);
    column->addWidget(amountLabel);
    column->addWidget(m_amount);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

QString CapitalSourceDialog::name() const
{
    return m_name->text();
}

db::Money CapitalSourceDialog::amount() const
{
    // Reading through value() strips any suffix and reads empty or unfinished text as far as it
    // goes.
    return m_amount->value().toMoney();
}

void CapitalSourceDialog::showEvent(QShowEvent *event)
{
    // Centred on the screen rather than over the window.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // frameGeometry includes the window frame, so the whole window, not just its client area, ends
    // up in the middle of the screen's available area, which leaves out places such as task bars.
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
    QDialog::showEvent(event);
}

} // namespace pages
