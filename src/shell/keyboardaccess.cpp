#include "keyboardaccess.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>

namespace keys {

namespace {

bool isLatinLetter(QChar c)
{
    return c.isLetter() && c.unicode() < 128;
}

// The positions in `text` to try, best first: the first letters of words, then
// every other Latin letter, then any letter.
QList<int> candidates(const QString &text)
{
    QList<int> wordStarts;
    QList<int> latin;
    QList<int> others;
    for (int i = 0; i < text.size(); ++i) {
        // A shortcut shown after a tab is no place for an accelerator.
        if (text.at(i) == u'\t')
            break;
        if (!text.at(i).isLetter())
            continue;
        const bool wordStart = i == 0 || !text.at(i - 1).isLetterOrNumber();
        if (wordStart && isLatinLetter(text.at(i)))
            wordStarts << i;
        else if (isLatinLetter(text.at(i)))
            latin << i;
        else
            others << i;
    }
    return wordStarts + latin + others;
}

// The menu bar follows Alt alone in every style, not only in the Windows one.
class AltNavigationStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Keeps a menu item enabled exactly while its button is.
class EnabledFollower : public QObject
{
public:
    EnabledFollower(QPushButton *button, QAction *action) : QObject(action), m_button(button), m_action(action)
    {
        button->installEventFilter(this);
        action->setEnabled(button->isEnabled());
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::EnabledChange)
            m_action->setEnabled(m_button->isEnabled());
        return false;
    }

private:
    QPushButton *m_button;
    QAction *m_action;
};

// Gives a dialog of the program's own accelerators when it is first shown.
class DialogWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        // Qt's own dialogs (their class names start with Q) come with accelerators.
        if (!dialog || QByteArray(dialog->metaObject()->className()).startsWith('Q') || dialog->property(Done).toBool())
            return false;
        dialog->setProperty(Done, true);
        assignAccelerators(dialog, {});
        return false;
    }

private:
    static constexpr const char *Done = "tervalaAccelerators";
};

} // namespace

QChar acceleratorOf(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i; // "&&" is a literal ampersand
    }
    return {};
}

QString withAccelerator(const QString &text, QSet<QChar> &taken)
{
    const QChar own = acceleratorOf(text);
    if (!own.isNull()) {
        taken.insert(own);
        return text;
    }
    for (int i : candidates(text)) {
        const QChar c = text.at(i).toLower();
        if (taken.contains(c))
            continue;
        taken.insert(c);
        return text.left(i) + u'&' + text.mid(i);
    }
    return text;
}

void assignAccelerators(QWidget *root, QSet<QChar> taken)
{
    const QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    // Hand-chosen letters are claimed before any is given out.
    for (QAbstractButton *b : buttons) {
        const QChar own = acceleratorOf(b->text());
        if (!own.isNull())
            taken.insert(own);
    }
    for (QAbstractButton *b : buttons) {
        // A tool bar's buttons show their actions' texts.
        if (b->inherits("QToolButton"))
            continue;
        if (!b->text().isEmpty() && acceleratorOf(b->text()).isNull())
            b->setText(withAccelerator(b->text(), taken));
    }
}

void assignAccelerators(QMenu *menu)
{
    QSet<QChar> taken;
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        const QChar own = acceleratorOf(a->text());
        if (!own.isNull())
            taken.insert(own);
    }
    for (QAction *a : actions) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        if (acceleratorOf(a->text()).isNull())
            a->setText(withAccelerator(a->text(), taken));
        if (a->menu())
            assignAccelerators(a->menu());
    }
}

void acceleratorsForDialogs(QObject *owner)
{
    qApp->installEventFilter(new DialogWatcher(owner));
}

void enterPressesButtons(QWidget *root)
{
    for (QPushButton *b : root->findChildren<QPushButton *>())
        b->setAutoDefault(true);
}

void openMenuByKeyboard(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    auto *style = new AltNavigationStyle(bar->style()->name());
    style->setParent(bar);
    bar->setStyle(style);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        const QList<QAction *> menus = bar->actions();
        if (!menus.isEmpty())
            bar->setActiveAction(menus.first());
    });
}

QAction *actionFor(QPushButton *button, QObject *parent)
{
    auto *action = new QAction(button->text(), parent);
    action->setObjectName(button->objectName() + QStringLiteral("_menu"));
    action->setToolTip(button->toolTip());
    new EnabledFollower(button, action);
    QObject::connect(action, &QAction::triggered, button, &QPushButton::click);
    return action;
}

} // namespace keys
