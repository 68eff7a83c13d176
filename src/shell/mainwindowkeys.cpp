// The main window's keyboard: the "Okres" menu with the period frame's commands
// and their shortcuts, the accelerators, the menu keys and Enter on buttons.
#include "keyboardaccess.h"
#include "mainwindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

void MainWindow::buildPeriodMenu()
{
    // The frame stands on the first page only: its commands are also here, so that
    // a correction on any page is saved, checked and printed without going back.
    QMenu *menu = menuBar()->addMenu(QStringLiteral("&Okres"));
    menu->setObjectName(QStringLiteral("Okres"));
    menu->addAction(keys::actionFor(bb_zdane, menu));
    menu->addAction(keys::actionFor(bb_edycja, menu));
    menu->addSeparator();
    QAction *save = keys::actionFor(bb_zapisw, menu);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menu->addAction(save);
    menu->addAction(keys::actionFor(bb_zapis, menu));
    menu->addAction(keys::actionFor(bb_kontrola, menu));
    QAction *print = keys::actionFor(bb_druk, menu);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu->addAction(print);
}

void MainWindow::buildKeyboardAccess()
{
    QSet<QChar> menuBarLetters;
    for (QAction *a : menuBar()->actions()) {
        menuBarLetters.insert(keys::acceleratorOf(a->text()));
        if (a->menu())
            keys::assignAccelerators(a->menu());
    }
    // A page's buttons share Alt with the menu bar; the pages out of sight do not count.
    for (int i = 0; i < Pc_struktura->count(); ++i)
        keys::assignAccelerators(Pc_struktura->widget(i), menuBarLetters);
    keys::enterPressesButtons(centralWidget());
    keys::openMenuByKeyboard(this);
    keys::acceleratorsForDialogs(this);
}
