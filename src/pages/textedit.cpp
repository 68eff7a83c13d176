/*
 * Passes the limit to QLineEdit, and on each inputRejected signal stores the refusal text and
 * shows it for five seconds just below the field.
 */
#include "textedit.h"

#include <QToolTip>

namespace pages {

TextEdit::TextEdit(int maxLength, QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(maxLength);
    setToolTip(QStringLiteral("Najwyżej %1 znaków.").arg(maxLength));
    connect(this, &QLineEdit::inputRejected, this, [this] {
        m_refusal = QStringLiteral("To pole mieści najwyżej %1 znaków: dalszych nie wpisano.").arg(this->maxLength());
        QToolTip::showText(mapToGlobal(QPoint(0, height())), m_refusal, this, rect(), 5000);
    });
}

} // namespace pages
