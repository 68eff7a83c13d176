/*
 * Runs Qt Test checks on the main window, its keyboard access and its question boxes. Each window
 * test builds a Workspace with the databases, ini file and home it needs, then a DataModule and a
 * RecordingMessages sink, and constructs MainWindow from them. Some tests inspect the window as
 * constructed; others first call startWindow and then watch buttons, actions, titles and recorded
 * messages change. Controls are looked up by object name through child. The data-driven tests take
 * their rows from a matching _data function through QFETCH.
 */
#include "common/messages.h"
#include "pages/numericedit.h"
#include "shell/keyboardaccess.h"
#include "shell/mainwindow.h"
#include "shell/widgetmessages.h"
#include "store/datamodule.h"
#include "support/recordingsink.h"
#include "support/windowdriver.h"
#include "support/workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// Holds the test slots, which QTest runs in declaration order, plus two static helpers shared by
// them.
class TestMainWindow : public QObject
{
    Q_OBJECT

    // The first field of `edits` whose text does not fit its room, described; empty when all fit.
    static QString cutFigure(const QList<pages::NumericEdit *> &edits)
    {
        // Stops at the first field that fails, so a failure message names only that one field, and
        // edits are checked in findChildren order.
        for (pages::NumericEdit *edit : edits) {
            // The option is filled from the widget and given the style's frame width so that the
            // contents rectangle matches what the style actually draws for this edit.
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
            // QLineEdit keeps a margin of 2 pixels on each side of its text.
            const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4;
            // Measures the full current text in the edit's own font. With a contents rectangle 80
            // px wide, room is 76, and text needing 81 px yields "name: "text" needs 81 px, has
            // 76".
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
            if (needed > room)
                return QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                    .arg(edit->objectName(), edit->text())
                    .arg(needed)
                    .arg(room);
        }
        // Callers test the result with isEmpty and also print it as the failure message, so the
        // empty string doubles as "no problem".
        return {};
    }

    // qFatal aborts the whole test run, not just one test, so a missing object name stops
    // everything and prints the name; the returned pointer is therefore never null.
    template <typename T>
    static T *child(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

private slots:
    // Compares the window as constructed with the window after startup, with both the reporting
    // and Lokra databases present.
    void frameBeforeAndAfterStartup()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.createLokraDatabase();
        ws.writeEmbeddedIni();
        ws.makeHome();
        store::DataModule dm;
        RecordingMessages messages;
        MainWindow window(dm, &messages);
        QCOMPARE(window.windowTitle(), QStringLiteral("Opis Struktur danych"));

        auto *pages = child<QTabWidget>(window, "Pc_struktura");
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        QCOMPARE(captions, (QStringList{"Dane Funduszu", "Kapitał pożyczkowy", "Zasady gospodarowania", "Dane zbiorcze",
                                        "Aktywne i stracone pożyczki"}));
        // Before startup every command button is disabled and only the exit button is enabled.
        for (const char *name : {"bb_zdane", "bb_edycja", "bb_porownanie", "bb_zapisw", "bb_zapis", "bb_druk"})
            QVERIFY2(!child<QPushButton>(window, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(window, "bb_wyjscie")->isEnabled());
        auto *month = child<QComboBox>(window, "cb_odmc");
        QCOMPARE(month->count(), 12);
        QCOMPARE(month->itemText(0), QStringLiteral("01"));
        // The month box holds twelve entries starting at "01" but shows no selection until a
        // period is chosen.
        QCOMPARE(month->currentText(), QString());
        auto *year = child<QComboBox>(window, "cb_dorok");
        QCOMPARE(year->itemText(0), QStringLiteral("1985"));
        // The year list starts at 1985 and ends one year past the current year, read from the
        // clock at test time.
        QCOMPARE(year->itemText(year->count() - 1), QString::number(QDate::currentDate().year() + 1));
        QCOMPARE(child<QProgressBar>(window, "Postep")->maximum(), 100);
        QStringList menu;
        // Ampersands are stripped so the comparison holds wherever the accelerator letters land;
        // the separator shows up as the empty string in the expected list.
        for (QAction *a : window.menuBar()->actions().first()->menu()->actions())
            menu << QString(a->text()).remove(u'&');
        QCOMPARE(menu, (QStringList{"O programie", "Wczytanie słownika składników", "Instalacja wersji", "Usuń okres",
                                    "Kopia zapasowa bazy", "Przywróć z kopii", "Zwolnij blokadę", "Porównanie okresów",
                                    "Ustawienia programu", "", "Zamknięcie programu"}));
        // Deleting a period waits, as opening one does, for the reporting database.
        auto *deletePeriod = window.findChild<QAction *>("UsunOkres");
        QVERIFY(!deletePeriod->isEnabled());

        QVERIFY(startWindow(window));
        // QTRY polls until its timeout, so the action may be enabled after startWindow returns.
        QTRY_VERIFY(deletePeriod->isEnabled());
        QCOMPARE(pages->currentIndex(), 0);
        // With both databases the title gains two dots; startupWithoutLokra expects one.
        QCOMPARE(window.windowTitle(), QStringLiteral("Opis Struktur danych.."));
        QVERIFY(child<QPushButton>(window, "bb_zdane")->isEnabled());
        QVERIFY(child<QPushButton>(window, "bb_edycja")->isEnabled());
        QVERIFY(!child<QLabel>(window, "Ld_od")->isVisible());
        // The no-internet warning is the only message this startup records.
        QCOMPARE(messages.entries(), QList<RecordingMessages::Entry>{noInternetWarning()});
    }

    // With only the reporting database, startup still succeeds: bb_zdane stays disabled, while
    // editing and comparing stay available.
    void startupWithoutLokra()
    {
        Workspace ws;
        ws.createReportingDatabase();
        ws.writeEmbeddedIni();
        ws.makeHome();
        store::DataModule dm;
        RecordingMessages messages;
        MainWindow window(dm, &messages);
        QVERIFY(startWindow(window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Opis Struktur danych."));
        QVERIFY(!child<QPushButton>(window, "bb_zdane")->isEnabled());
        QVERIFY(child<QPushButton>(window, "bb_edycja")->isEnabled());
        QCOMPARE(messages.entries().size(), 2);
        QCOMPARE(messages.entries().first().caption, QStringLiteral("Błąd serwera"));
        QCOMPARE(messages.entries().last(), noInternetWarning());
        // Cleared so the final isEmpty check sees only what the comparison itself records.
        messages.clear();

        // The periods are compared without the Lokra database; this one holds none.
        auto *compare = child<QPushButton>(window, "bb_porownanie");
        QVERIFY(compare->isEnabled());
        QVERIFY(window.findChild<QAction *>("Porownanieokresow1")->isEnabled());
        QString opened;
        // A zero timer fires inside the modal dialog's event loop, because click blocks while the
        // dialog runs. It records the dialog's name and title, or "nothing" if none is modal, and
        // closes the dialog so click can return.
        QTimer::singleShot(0, &window, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            opened = dialog ? dialog->objectName() + u' ' + dialog->windowTitle() : QStringLiteral("nothing");
            if (dialog)
                dialog->close();
        });
        compare->click();
        QCOMPARE(opened, QStringLiteral("PorownanieOkresow Porównanie okresów"));
        QVERIFY(messages.entries().isEmpty());
    }

    // Every page stays readable on a small screen: the figures of "Dane zbiorcze"
    // keep room for their widest text, and the fund's data never run under the
    // period frame. Where the page needs more room than the window has, it scrolls.
    void pagesReadableOnSmallScreens_data()
    {
        // Both rows share a height of 768 and differ only in width.
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void pagesReadableOnSmallScreens()
    {
        QFETCH(QSize, size);
        Workspace ws;
        ws.createReportingDatabase();
        ws.writeEmbeddedIni();
        ws.makeHome();
        store::DataModule dm;
        RecordingMessages messages;
        MainWindow window(dm, &messages);
        window.resize(size);
        QVERIFY(startWindow(window));
        // Confirms the window kept the requested size through startup, so the layout checks below
        // really measure that size.
        QCOMPARE(window.size(), size);

        auto *pages = child<QTabWidget>(window, "Pc_struktura");
        auto *frame = child<QComboBox>(window, "cb_odmc")->parentWidget();
        auto *name = child<QLineEdit>(window, "e_nazwa_inst");
        // The line edit's right edge, mapped to window coordinates, must lie left of the period
        // frame's left edge, so the name never runs under the frame.
        const int frameLeft = frame->mapTo(&window, QPoint(0, 0)).x();
        QVERIFY2(
            name->mapTo(&window, QPoint(name->width(), 0)).x() < frameLeft,
            qPrintable(
                QStringLiteral("%1 >= %2").arg(name->mapTo(&window, QPoint(name->width(), 0)).x()).arg(frameLeft)));
        // The name field must still be at least 22 average characters wide, so it cannot pass the
        // check above just by shrinking.
        QVERIFY(name->width() >= name->fontMetrics().averageCharWidth() * 22);

        // Index 3 is "Dane zbiorcze", by the caption order checked in frameBeforeAndAfterStartup.
        pages->setCurrentIndex(3);
        QWidget *statistics = pages->currentWidget();
        const QList<pages::NumericEdit *> figures = statistics->findChildren<pages::NumericEdit *>();
        // A change in the number of figures on this page fails here, before any layout check runs.
        QCOMPARE(figures.size(), 80);
        for (pages::NumericEdit *edit : figures) {
            // The widest figures a fund reports: thousands of loans, millions of
            // złoty in a category, tens of millions in a sum.
            const bool sum = edit->font().bold();
            const bool count = edit->kind() == store::FieldKind::Count;
            edit->setNumberText(count ? QStringLiteral("99999")
                                : sum ? QStringLiteral("99999999,99")
                                      : QStringLiteral("9999999,99"));
        }
        // Lets the layouts react to the new texts before the scroll bar is inspected.
        QApplication::processEvents();
        // The blocks take as many bands as the width needs: the page scrolls down,
        // never sideways, so that no sum stands beyond the right edge.
        QTRY_VERIFY(!statistics->findChild<QScrollArea *>()->horizontalScrollBar()->isVisible());
        QVERIFY2(cutFigure(figures).isEmpty(), qPrintable(cutFigure(figures)));

        // The largest values the columns hold (INTEGER, DECIMAL(15,2)) show whole on
        // every page; "Dane zbiorcze" may then scroll sideways.
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            const QList<pages::NumericEdit *> edits = pages->currentWidget()->findChildren<pages::NumericEdit *>();
            for (pages::NumericEdit *edit : edits) {
                // -2147483648 is the 32-bit INTEGER minimum; the other text has thirteen integer
                // digits and two decimals, the widest DECIMAL(15,2), plus a sign.
                edit->setNumberText(edit->kind() == store::FieldKind::Count ? QStringLiteral("-2147483648")
                                                                            : QStringLiteral("-9999999999999,99"));
            }
            // Runs for every page, each with its own edits, and QTRY retries while layouts settle
            // after the page switch.
            QTRY_VERIFY2(cutFigure(edits).isEmpty(), qPrintable(cutFigure(edits)));
        }
    }
    void accelerators_data()
    {
        // taken lists letters already in use, in lower case; the rows show that it also blocks the
        // upper-case form, as "z" blocks the Z of Zapisz.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first letter") << "Zapisz zmiany"
                                      << ""
                                      << "&Zapisz zmiany";
        // With z taken, neither word can start the accelerator, so the first free letter inside a
        // word, a, is chosen.
        QTest::newRow("no word's first letter free") << "Zapisz zmiany"
                                                     << "z"
                                                     << "Z&apisz zmiany";
        QTest::newRow("another word") << "Kopia zapasowa bazy"
                                      << "kz"
                                      << "Kopia zapasowa &bazy";
        QTest::newRow("inside a word") << "Usuń okres"
                                       << "uo"
                                       << "U&suń okres";
        // Nothing is taken, yet d is chosen over Ł and ó, so a Latin letter beats a word-initial
        // Polish one.
        QTest::newRow("Latin before Polish") << "Łódź"
                                             << ""
                                             << "Łó&dź";
        QTest::newRow("a Polish letter when nothing else") << "Łódź"
                                                           << "dz"
                                                           << "&Łódź";
        // An existing marker is kept even though its letter is listed as taken.
        QTest::newRow("kept") << "Za&importuj dane"
                              << "i"
                              << "Za&importuj dane";
        // Only text before the tab counts; with p, o, m and c taken none is free there, so the
        // text comes back unchanged.
        QTest::newRow("not after a tab") << "Pomoc\tF1"
                                         << "pomc"
                                         << "Pomoc\tF1";
        // A doubled ampersand is a literal character, so the marker still goes to the first
        // letter.
        QTest::newRow("&& is no accelerator") << "A && B"
                                              << ""
                                              << "&A && B";
    }
    // The letter chosen is free and, where possible, begins a word.
    void accelerators()
    {
        QFETCH(QString, text);
        QFETCH(QString, taken);
        QFETCH(QString, expected);
        QSet<QChar> letters;
        // Each character of taken becomes one entry in the set.
        for (QChar c : taken)
            letters.insert(c);
        QCOMPARE(keys::withAccelerator(text, letters), expected);
    }

    // Every button and menu item has an Alt letter, and no two that can be reached
    // at one time share one: a page's buttons with the menu bar's titles, a
    // menu's items among themselves. The frame's commands are in the menu
    // "Okres" too, enabled with their buttons.
    void everyCommandHasItsAccelerator()
    {
        // Checks only the constructed window, without databases or startWindow.
        Workspace ws;
        ws.makeHome();
        store::DataModule dm;
        RecordingMessages messages;
        MainWindow window(dm, &messages);
        QSet<QChar> bar;
        for (QAction *a : window.menuBar()->actions()) {
            QVERIFY2(!keys::acceleratorOf(a->text()).isNull(), qPrintable(a->text()));
            // Titles are collected into a set, so the size comparison after the loop fails if any
            // two titles share a letter.
            bar.insert(keys::acceleratorOf(a->text()));
            QSet<QChar> items;
            for (QAction *item : a->menu()->actions()) {
                // Separators have no text, so they are skipped rather than counted as missing a
                // letter.
                if (item->isSeparator())
                    continue;
                const QChar letter = keys::acceleratorOf(item->text());
                QVERIFY2(!letter.isNull() && !items.contains(letter), qPrintable(item->text()));
                items.insert(letter);
            }
        }
        QCOMPARE(bar.size(), window.menuBar()->actions().size());
        auto *pages = child<QTabWidget>(window, "Pc_struktura");
        for (int i = 0; i < pages->count(); ++i) {
            // Each page starts from the menu bar's letters because its buttons and the bar are
            // reachable together; pages are checked apart since only one shows at a time.
            QSet<QChar> page = bar;
            for (QAbstractButton *b : pages->widget(i)->findChildren<QAbstractButton *>()) {
                // Buttons without text and tool buttons are left out of the check.
                if (b->text().isEmpty() || b->inherits("QToolButton"))
                    continue;
                const QChar letter = keys::acceleratorOf(b->text());
                QVERIFY2(!letter.isNull() && !page.contains(letter),
                         qPrintable(pages->tabText(i) + QStringLiteral(": ") + b->text()));
                page.insert(letter);
            }
        }
        QCOMPARE(child<QPushButton>(window, "bb_zapisw")->text(), QStringLiteral("&Zapisz zmiany"));

        auto *save = window.findChild<QAction *>("bb_zapisw_menu");
        QVERIFY(save);
        // Each button's menu counterpart carries the button's name with "_menu" added, and some
        // carry a standard shortcut.
        QCOMPARE(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(window.findChild<QAction *>("bb_druk_menu")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(!save->isEnabled());
        child<QPushButton>(window, "bb_zapisw")->setEnabled(true);
        // The action follows the button's enabled state at once, with no event processing in
        // between.
        QVERIFY(save->isEnabled());
    }

    // F10 opens the first menu; Alt pressed and let go alone moves into the menu bar.
    void menuByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("F10") << int(Qt::Key_F10);
        QTest::newRow("Alt") << int(Qt::Key_Alt);
    }
    void menuByKeyboard()
    {
        QFETCH(int, key);
        Workspace ws;
        ws.makeHome();
        store::DataModule dm;
        RecordingMessages messages;
        ws.createReportingDatabase();
        ws.writeEmbeddedIni();
        MainWindow window(dm, &messages);
        QVERIFY(startWindow(window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus goes to an ordinary line edit first, so the key arrives as it would while the user
        // is typing.
        child<QLineEdit>(window, "e_nazwa_inst")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(window.menuBar()->activeAction(), window.menuBar()->actions().first());
        // Escape and closing any leftover popup keep an open menu from reaching the tests that
        // follow.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Enter takes the box's default answer and Esc answers Nie: before what deletes
    // or overwrites, neither of them destroys anything.
    void questionsDefaultToTheSafeAnswer_data()
    {
        QTest::addColumn<bool>("destroying");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<bool>("answer");
        QTest::newRow("delete, Enter") << true << int(Qt::Key_Return) << "Nie" << false;
        QTest::newRow("delete, Esc") << true << int(Qt::Key_Escape) << "Nie" << false;
        QTest::newRow("question, Enter") << false << int(Qt::Key_Return) << "Tak" << true;
        QTest::newRow("question, Esc") << false << int(Qt::Key_Escape) << "Tak" << false;
    }
    // Shows real message boxes over a visible parent and answers them with a key from a zero
    // timer, as the user would.
    void questionsDefaultToTheSafeAnswer()
    {
        QFETCH(bool, destroying);
        QFETCH(int, key);
        QFETCH(QString, preferred);
        QFETCH(bool, answer);
        QWidget parent;
        parent.show();
        WidgetMessages messages(&parent);
        QString shownDefault;
        // The timer fires inside the box's modal loop. It reads the default button's text, or
        // empty if there is none, then sends the row's key; if no box is modal, nothing is
        // pressed.
        QTimer::singleShot(0, &parent, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key(key));
        });
        // Both kinds of question use the same text, so only the method called decides the default.
        const QString question = QStringLiteral("Czy na pewno usunąć okres od 01.01.2013 do 30.06.2013?");
        const bool yes = destroying ? messages.askBeforeDestroying(question, QStringLiteral("Usuń okres"))
                                    : messages.askYesNo(question, QStringLiteral("Pytanie"));
        QCOMPARE(shownDefault, preferred);
        QCOMPARE(yes, answer);
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
