/*
 * Implements Messages with QMessageBox over a parent widget, callable from any thread. onUiThread
 * runs each box directly on the application thread. From another thread it hands the box to the
 * application thread and blocks until it returns. Every text passes through boxText first. The two
 * yes/no questions share askTakNie and differ only in the default button.
 */
#include "widgetmessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace {
QString boxText(QString text)
{
    // The program writes "\r" as its line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "\r\n" is handled first, then each remaining "\r" becomes "\n". "a\r\nb\rc" gives three
    // lines; the reverse order would add an empty fourth.
    text.replace(u'\r', u'\n');
    return text;
}
} // namespace

WidgetMessages::WidgetMessages(QWidget *parent) : m_parent(parent) {}

template <typename F>
auto WidgetMessages::onUiThread(F &&f) -> decltype(f())
{
    using R = decltype(f());
    // On the application thread the box runs directly, without queuing.
    if (QThread::currentThread() == qApp->thread()) {
        return f();
    }
    // R{} is what the call returns when shutdown prevents the box, which is false for the yes/no
    // questions.
    R result{};
    if (m_shutDown)
        return result;
    // BlockingQueuedConnection waits until the lambda has run, which keeps the by-reference
    // captures valid. From the application thread it would deadlock, which the check above rules
    // out.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // Checked again on the application thread, since shutdown may come between queuing and
            // running.
            if (!m_shutDown)
                result = f();
        },
        Qt::BlockingQueuedConnection);
    return result;
}

void WidgetMessages::showWarning(const QString &text, const QString &caption)
{
    onUiThread([&] { return QMessageBox::warning(m_parent, caption, boxText(text)); });
}

void WidgetMessages::showError(const QString &text, const QString &caption)
{
    onUiThread([&] { return QMessageBox::critical(m_parent, caption, boxText(text)); });
}

void WidgetMessages::showInformation(const QString &text, const QString &caption)
{
    onUiThread([&] { return QMessageBox::information(m_parent, caption, boxText(text)); });
}

bool WidgetMessages::askYesNo(const QString &text, const QString &caption)
{
    // Tak is the default button, so Enter answers yes.
    return askTakNie(text, caption, QMessageBox::Yes);
}

bool WidgetMessages::askBeforeDestroying(const QString &text, const QString &caption)
{
    // Nie is the default button, so a stray Enter keeps what would be destroyed.
    return askTakNie(text, caption, QMessageBox::No);
}

bool WidgetMessages::askTakNie(const QString &text, const QString &caption, QMessageBox::StandardButton preferred)
{
    return onUiThread([&] {
        QMessageBox box(QMessageBox::Question, caption, boxText(text), QMessageBox::Yes | QMessageBox::No, m_parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
        box.setDefaultButton(preferred);
        // Esc answers Nie.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    });
}

Messages::Answer WidgetMessages::askYesNoCancel(const QString &text, const QString &caption)
{
    return onUiThread([&] {
        QMessageBox box(QMessageBox::Question, caption, boxText(text),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Anuluj"));
        box.setDefaultButton(QMessageBox::Cancel);
        // Any result other than Tak or Nie, including Esc on the default Anuluj, becomes
        // Answer::Cancel.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    });
}
