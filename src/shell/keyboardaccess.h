#pragma once

// What lets the window be worked without a mouse: an Alt accelerator on every
// button and menu item, F10 and a lone Alt for the menu, Enter on a focused
// button, and menu items that follow the period frame's buttons.

#include <QSet>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QObject;
class QPushButton;
class QWidget;

namespace keys {

// The accelerator letter of `text` (the one after a single '&'), lower case; null without one.
QChar acceleratorOf(const QString &text);

// `text` with an accelerator that is not in `taken`: the first letter of a word
// when one is free, otherwise any letter (Latin letters first, as every keyboard
// has them). Text that has one keeps it. The letter chosen joins `taken`; text
// without a free letter stays as it is.
QString withAccelerator(const QString &text, QSet<QChar> &taken);

// Gives every button under `root` that has none an accelerator not in `taken`
// (the letters of what is always in sight beside it: the menu bar, a frame).
void assignAccelerators(QWidget *root, QSet<QChar> taken);

// The same for the items of `menu` and of its submenus, each menu on its own.
void assignAccelerators(QMenu *menu);

// Enter presses the focused push button under `root`, as Space does (in a
// dialog Qt does so already; in a main window only this way).
void enterPressesButtons(QWidget *root);

// F10 opens the window's first menu, and Alt pressed and let go alone moves the
// focus into the menu bar, as on Windows.
void openMenuByKeyboard(QMainWindow *window);

// While `owner` lives, each of the program's own dialogs gets accelerators on its
// buttons when it is first shown (Qt's dialogs and message boxes have theirs).
void acceleratorsForDialogs(QObject *owner);

// A menu item that does what `button` does and is enabled while it is.
QAction *actionFor(QPushButton *button, QObject *parent);

} // namespace keys
