#pragma once

#include <QLineEdit>

namespace pages {

// A single-line text field that holds at most `maxLength` characters, as its
// column does. Its tooltip tells the limit, and a character typed or pasted
// beyond it is refused with a tip under the field, as the numeric fields refuse.
class TextEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextEdit(int maxLength, QWidget *parent = nullptr);

    // Why the last refused input was refused; empty when none was.
    QString refusal() const { return m_refusal; }

private:
    QString m_refusal;
};

} // namespace pages
