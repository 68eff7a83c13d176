/*
 * Implements the number field: a validator built from the field's kind limits what can be typed
 * and records why a key was refused, and the field shows that reason as a tooltip. Focus events
 * switch between editing, where the bare number is shown, and display, where the suffix is added.
 * On entry the field records its value, and on leaving it compares against that value, rewrites
 * the text from the parsed value and emits left(). Width helpers measure a text with frame and
 * margins, for fixed widths and for growWithText.
 */
#include "numericedit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

namespace pages {

namespace {

// Digits, a leading minus and one decimal comma with at most `decimals` digits after
// it; a point is taken as the comma so that the keypad's separator works too. A
// refused text leaves the reason in refusal(), for the field to show.
class NumberValidator : public QValidator
{
public:
    NumberValidator(int wholeDigits, int decimals, QObject *parent)
        : QValidator(parent), m_wholeDigits(wholeDigits), m_decimals(decimals)
    {
    }

    QString refusal() const { return m_refusal; }

    // check() rewrites the input before reason() sees it, so reason() always works on the text
    // with a comma in place of any point.
    State validate(QString &input, int &) const override
    {
        const State state = check(input);
        // The reason is recorded only on Invalid, so after later accepted input refusal() still
        // holds the last refusal; it is mutable because validate is const.
        if (state == Invalid)
            m_refusal = reason(input);
        return state;
    }

private:
    // The causes are tried in order and the first match wins. For example, "1,234" in a
    // two-decimal field has one comma and three digits after it, all digits, so it gets the
    // message about digits after the comma.
    QString reason(const QString &input) const
    {
        if (m_decimals == 0 && input.contains(u','))
            return QStringLiteral("To pole przyjmuje tylko liczbę całkowitą: przecinka nie wpisano.");
        if (input.count(u',') > 1)
            return QStringLiteral("Liczba może mieć tylko jeden przecinek.");
        const qsizetype comma = input.indexOf(u',');
        // A text that is too long after the comma but also holds other characters, such as
        // "1,23a", falls through to the general message about allowed characters.
        if (comma >= 0 && input.size() - comma - 1 > m_decimals) {
            bool digitsOnly = true;
            for (qsizetype i = comma + 1; i < input.size(); ++i)
                digitsOnly = digitsOnly && input[i].isDigit();
            if (digitsOnly)
                return QStringLiteral("Po przecinku mieszczą się najwyżej %1 cyfry.").arg(m_decimals);
        }
        // A minus found at any index above 0 is out of place, even when a leading minus is also
        // present.
        if (input.lastIndexOf(u'-') > 0)
            return QStringLiteral("Minus może stać tylko na początku liczby.");
        // Only digits before the first comma are counted; other characters are skipped.
        qsizetype digits = 0;
        for (const QChar c : input) {
            if (c == u',')
                break;
            digits += c >= u'0' && c <= u'9' ? 1 : 0;
        }
        if (digits > m_wholeDigits)
            return m_decimals == 0
                       ? QStringLiteral("Liczba może mieć najwyżej %1 cyfr.").arg(m_wholeDigits)
                       : QStringLiteral("Liczba może mieć najwyżej %1 cyfr przed przecinkiem.").arg(m_wholeDigits);
        return m_decimals == 0 ? QStringLiteral("To pole przyjmuje tylko cyfry i znak minus.")
                               : QStringLiteral("To pole przyjmuje tylko cyfry, przecinek i znak minus.");
    }

    // Replacing points in place changes the text QLineEdit keeps, so a typed point appears as a
    // comma. The walk skips one leading minus, counts each digit as whole or fraction, and stops
    // at the first digit over either limit. A comma is taken once, and only when decimals are
    // allowed.
    State check(QString &input) const
    {
        input.replace(u'.', u',');
        qsizetype i = 0;
        if (i < input.size() && input[i] == u'-')
            ++i;
        int whole = 0;
        int fraction = 0;
        bool comma = false;
        for (; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c >= u'0' && c <= u'9') {
                if (comma ? ++fraction > m_decimals : ++whole > m_wholeDigits)
                    return Invalid;
            } else if (c == u',' && m_decimals > 0 && !comma) {
                comma = true;
            } else {
                return Invalid;
            }
        }
        // Empty text is Acceptable, so the field can be cleared.
        if (input.isEmpty())
            return Acceptable;
        // Text without digits, such as "-" or "-,", is Intermediate: it may stand while typing.
        // "12," is Acceptable.
        return whole + fraction == 0 ? Intermediate : Acceptable;
    }

    int m_wholeDigits;
    int m_decimals;
    mutable QString m_refusal;
};

} // namespace

bool isLeaving(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

NumericEdit::NumericEdit(store::FieldKind kind, QWidget *parent) : QLineEdit(parent), m_kind(kind)
{
    Q_ASSERT(kind == store::FieldKind::Count || kind == store::FieldKind::Money || kind == store::FieldKind::Decimal);
    // The validator's limits come from the kind at construction, and m_kind is not reassigned
    // afterwards.
    auto *validator = new NumberValidator(wholeDigits(), decimals(), this);
    setValidator(validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A refused key must not pass unseen: "12,5" typed into a count would read 125.
    connect(this, &QLineEdit::inputRejected, this, [this, validator] { showRefusal(validator->refusal()); });
}

void NumericEdit::showRefusal(const QString &reason)
{
    m_refusal = reason;
    // The tip appears just below the field's bottom-left corner, hides when the cursor leaves the
    // field's rectangle, and lasts at most 5000 ms.
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this, rect(), 5000);
}

int NumericEdit::decimals() const
{
    // Count fields take no decimals; Money and Decimal take two.
    return m_kind == store::FieldKind::Count ? 0 : 2;
}

int NumericEdit::wholeDigits() const
{
    // Counts are stored as INTEGER, amounts as DECIMAL(15,2).
    return m_kind == store::FieldKind::Count ? 9 : 13;
}

int NumericEdit::widthFor(const QString &text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // QLineEdit keeps a margin of 2 pixels on each side of its text, inside the
    // contents rectangle the style leaves within the frame.
    const int inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width();
    const QMargins margins = textMargins();
    // width() minus the contents width is what the frame and style take around the text area. For
    // example, width 100, contents 92 and text 50 give 8 + 50 + 4 + 0 + 1 = 63.
    return width() - inside + fontMetrics().horizontalAdvance(text) + 4 + margins.left() + margins.right() + 1;
}

int NumericEdit::largestValueWidth() const
{
    // INTEGER holds -2147483648, DECIMAL(15,2) thirteen digits before the comma.
    const QString largest =
        m_kind == store::FieldKind::Count ? QStringLiteral("-2147483648") : QStringLiteral("-9999999999999,99");
    // The suffix is added because a field that is not being edited shows it after the number.
    return widthFor(largest + m_suffix);
}

void NumericEdit::growWithText(int narrowest)
{
    // m_narrowest is negative only before the first call, so textChanged is connected once; later
    // calls only change the floor.
    if (m_narrowest < 0)
        connect(this, &QLineEdit::textChanged, this, &NumericEdit::fitText);
    m_narrowest = narrowest;
    fitText();
}

void NumericEdit::fitText()
{
    // Setting a minimum width lets the layout give the field more room as its text grows.
    setMinimumWidth(std::max(m_narrowest, widthFor(text())));
}

void NumericEdit::setSuffix(const QString &suffix)
{
    // The number is read with the old suffix stripped before the suffix is swapped; otherwise the
    // old suffix would stay in the text as part of the number.
    const QString number = numberText();
    m_suffix = suffix;
    setNumberText(number);
}

QString NumericEdit::numberText() const
{
    QString t = text();
    // While editing, the text has no suffix, so a typed text that happens to end in the suffix's
    // characters is left whole.
    if (!m_editing && !m_suffix.isEmpty() && t.endsWith(m_suffix))
        t.chop(m_suffix.size());
    return t;
}

void NumericEdit::setNumberText(const QString &number)
{
    // The suffix is not a character of the number: set directly, past the validator.
    if (!m_editing && !m_suffix.isEmpty() && !number.isEmpty())
        setText(number + m_suffix);
    else
        setText(number);
}

store::NumericValue NumericEdit::value() const
{
    store::NumericValue v(m_kind, decimals());
    // A text that setText refuses leaves a cleared value rather than one set halfway.
    if (!v.setText(numberText()))
        v.clear();
    return v;
}

void NumericEdit::focusInEvent(QFocusEvent *event)
{
    // Focus that returns after a window switch or popup finds m_editing still set, so the value at
    // entry is not taken again.
    if (!m_editing) {
        // The number must be read before m_editing is set, because numberText strips the suffix
        // only outside editing.
        const QString number = numberText();
        m_valueAtEntry = value().text();
        m_editing = true;
        setNumberText(number);
    }
    QLineEdit::focusInEvent(event);
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    // Focus lost to another window, a popup or a menu keeps the field in editing, so its text and
    // entry value stay as they are.
    QLineEdit::focusOutEvent(event);
    if (!m_editing || !isLeaving(event->reason()))
        return;
    m_editing = false;
    // Both sides are value().text(), the form recorded on entry, so the same value typed in
    // another way does not count as a change.
    m_changedOnLastVisit = value().text() != m_valueAtEntry;
    // Now that m_editing is false, the typed text is replaced by the value's own text, with the
    // suffix added.
    setNumberText(value().text());
    // The signal comes after the text is rewritten, so listeners read the final value.
    emit left();
}

void NumericEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // setReadOnly sends ReadOnlyChange, so the look follows every switch.
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnlyLook();
}

void NumericEdit::showReadOnlyLook()
{
    // A field that takes no typing looks like the page behind it, so nobody tries.
    if (isReadOnly()) {
        QPalette p = palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        setPalette(p);
    } else {
        // A default QPalette returns the field to the application's usual colours.
        setPalette(QPalette());
    }
}

} // namespace pages
