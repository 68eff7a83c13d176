/*
 * Drives the data-entry pages as a user would, with key clicks, focus moves, pastes and popups in
 * an active window, checking what each control shows and what reaches store::PageModel. Each test
 * builds a fresh Host that owns the model, a message recorder and a window with one page plus a
 * spare line edit; moving focus there is how a page field is left. Controls are found by object
 * name, so each name in the tables must match a child of the page. Many checks, sums, ratios and
 * reformatting steps are tested as effects of that leaving.
 */
#include "common/messages.h"
#include "db/money.h"
#include "pages/activelostpage.h"
#include "pages/dateedit.h"
#include "pages/institutionpage.h"
#include "pages/numericedit.h"
#include "pages/rulespage.h"
#include "pages/statisticspage.h"
#include "pages/textedit.h"
#include "store/pagemodel.h"
#include "store/statisticpairs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

using Typed = QList<QPair<QString, QString>>;
// Registers the list of (control name, typed text) pairs so that QTest::addColumn and QFETCH can
// carry it in the sums table.
Q_DECLARE_METATYPE(Typed)

namespace {

// One page in a shown, active window, with a spare field to move the focus to.
struct Host
{
    // Any name other than institution, rules or statistics builds the active-and-lost page, which
    // the tables reach with "activelost".
    explicit Host(const QString &pageName)
    {
        // The layout is set on the window, so adding the page and the spare field to it makes the
        // window their parent and owner.
        auto *layout = new QVBoxLayout(&window);
        if (pageName == u"institution")
            page = new pages::InstitutionPage(model, messages);
        else if (pageName == u"rules")
            page = new pages::RulesPage(model);
        else if (pageName == u"statistics")
            page = new pages::StatisticsPage(model);
        else
            page = new pages::ActiveLostPage(model);
        layout->addWidget(page);
        elsewhere = new QLineEdit;
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        layout->addWidget(elsewhere);
        // Labels get their real widths from this size, which the caption check below measures
        // against.
        window.resize(1264, 700);
        window.show();
        window.activateWindow();
        // Each test stops at QVERIFY when the window never became active, because focus-driven
        // checks would mean nothing without it.
        active = QTest::qWaitForWindowActive(&window);
        // The window gives the focus to its first field; start with none of the page's.
        elsewhere->setFocus(Qt::OtherFocusReason);
    }

    template <typename T = QWidget>
    T *control(const QString &name)
    {
        // Searches the page's whole child tree by object name and type; a wrong name or type
        // aborts the run with qFatal rather than returning a null pointer.
        T *c = page->findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }

    // Moves the focus into a control the way Tab would.
    void enter(QWidget *w) { w->setFocus(Qt::TabFocusReason); }
    // Moving focus to the spare field is the leaving that makes a page field run its focus-out
    // work, such as validating, reformatting or summing.
    void leave() { elsewhere->setFocus(Qt::TabFocusReason); }
    // Enters a field, empties it and types.
    void typeInto(const QString &name, const QString &text)
    {
        auto *edit = control<QLineEdit>(name);
        enter(edit);
        // Selecting all and pressing Delete empties the field through the same key path a user
        // takes, so an empty text argument just leaves the field cleared.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Declared first so that it outlives the page: members are destroyed in reverse order, so the
    // window and its page go before the model.
    store::PageModel model;
    // Collects the messages the page reports, read back through entries().
    RecordingMessages messages;
    QWidget window;
    QWidget *page = nullptr;
    QLineEdit *elsewhere = nullptr;
    bool active = false;
};

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The leading empty item is the unchosen state at index 0, which typing must never leave.
const QStringList YesNo{"", "Tak", "Nie"};
const QStringList YesNoNa{"", "Tak", "Nie", "Nie dotyczy"};

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private slots:
    // Each row types into the NIP field and presses Tab; kept is what the field and model must
    // hold afterwards, and message is the expected warning, empty for none.
    void nipCheckOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        const QString tenDigits = QStringLiteral("Błędnie wprowadzony NIP. NIP musi składać się z dziesieciu cyfr.");
        const QString digitsOnly = QStringLiteral("Błędnie wprowadzony NIP. NIP musi składać się z samych cyfr.");
        QTest::newRow("empty leaves silently") << ""
                                               << ""
                                               << "";
        QTest::newRow("nine digits") << "123456789"
                                     << "123456789" << tenDigits;
        QTest::newRow("eleven digits") << "12345678901"
                                       << "12345678901" << tenDigits;
        // Sixteen digits typed, fifteen kept: the field takes at most fifteen characters, and the
        // length message still follows.
        QTest::newRow("typing stops at 15") << "1234567890123456"
                                            << "123456789012345" << tenDigits;
        // This row and the next are both ten characters long, so only the check for non-digits can
        // reject them.
        QTest::newRow("dashes") << "123-456-78"
                                << "123-456-78" << digitsOnly;
        QTest::newRow("space") << "123456789 "
                               << "123456789 " << digitsOnly;
        QTest::newRow("ten digits pass") << "1234567890"
                                         << "1234567890"
                                         << "";
    }

    void nipCheckOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        Host host(QStringLiteral("institution"));
        QVERIFY(host.active);
        auto *nip = host.control<QLineEdit>(QStringLiteral("e_nip_inst"));
        host.enter(nip);
        QTest::keyClicks(nip, typed);
        QTest::keyClick(nip, Qt::Key_Tab);

        // The entry is kept even when rejected, both in the field and in the model.
        QCOMPARE(nip->text(), kept);
        QCOMPARE(host.model.text(QStringLiteral("e_nip_inst")), kept);
        // Accepted or empty input lets Tab move on to the KRS field; a warning titled Błąd! keeps
        // the focus in the NIP field instead.
        if (message.isEmpty()) {
            QVERIFY(host.messages.entries().isEmpty());
            QCOMPARE(QApplication::focusWidget(), host.control(QStringLiteral("e_krs_inst")));
        } else {
            const QList<RecordingMessages::Entry> expected{
                {RecordingMessages::Kind::Warning, QStringLiteral("Błąd!"), message}};
            QCOMPARE(host.messages.entries(), expected);
            QCOMPARE(QApplication::focusWidget(), nip);
        }
        // Switching windows is not leaving the field: no second message.
        host.messages.clear();
        // A focus-out caused by window deactivation is sent straight to the field and must not
        // trigger the check, so the recorder has to stay empty.
        QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(nip, &deactivated);
        QVERIFY(host.messages.entries().isEmpty());
    }

    void comboBoxesTakeNoTyping_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("cb_forma_inst") << "institution"
                                       << "cb_forma_inst"
                                       << QStringList{"", "Spółka Akcyjna", "Spółka Z O.O.", "Fundacja",
                                                      "Stowarzyszenie"};
        // Every rules combo uses one of the two shared lists, so each gets its own row by name.
        for (const char *name : {"cb_fundusz", "cb_analiza", "cb_syt", "cb_pot", "cb_kwal"})
            QTest::newRow(name) << "rules" << name << YesNo;
        for (const char *name : {"cb_wym_tech", "cb_wym_eko", "cb_wym_usl", "cb_et_zaw"})
            QTest::newRow(name) << "rules" << name << YesNoNa;
    }

    void comboBoxesTakeNoTyping()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        Host host(page);
        QVERIFY(host.active);
        auto *combo = host.control<QComboBox>(name);
        QVERIFY(!combo->isEditable());
        QCOMPARE(itemsOf(combo), items);

        host.enter(combo);
        // The first letter of an item would select it in a plain combo box.
        QTest::keyClick(combo, items.last().at(0).toLower().toLatin1());
        QCOMPARE(combo->currentIndex(), 0);
        // Both cases of the first letters of Tak, Nie, Spółka, Stowarzyszenie and Fundacja, so no
        // item may be reached by any of them.
        QTest::keyClicks(combo, QStringLiteral("tTnNsSf"));
        // A Polish letter, typed or composed by an input method.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ą"));
        QApplication::sendEvent(combo, &letter);
        // A committed input-method string arrives as a QInputMethodEvent, not a key press, so it
        // covers a path the key clicks do not.
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("N"));
        QApplication::sendEvent(combo, &composed);
        QCOMPARE(combo->currentIndex(), 0);
        // Nothing typed may reach the model either; its text for the combo stays empty.
        QCOMPARE(host.model.text(name), QString());

        // Arrow keys choose from the list.
        QTest::keyClick(combo, Qt::Key_Down);
        // Down moves from the empty item to the first real one, and the model follows at once,
        // without the combo being left.
        QCOMPARE(combo->currentText(), items[1]);
        QCOMPARE(host.model.text(name), items[1]);

        // In the open list letters do nothing either; Down and Enter pick an item.
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QVERIFY(list->isVisible());
        QTest::keyClick(list, items.last().at(0).toLower().toLatin1());
        // The popup's current row stays 1, the item Down chose before it opened.
        QCOMPARE(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Down);
        // Down moves to row 2 and Return commits it, closing the popup and writing the model.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(combo->currentText(), items[2]);
        QCOMPARE(host.model.text(name), items[2]);
    }

    // Okres_spl is a whole-number field, jv_max a money field and jv_min_opr a decimal field with
    // a percent suffix once left; the two text columns are the field right after typing and after
    // the focus moves away.
    void numericEditTakesItsCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownWhileTyping");
        QTest::addColumn<QString>("shownAfterLeaving");
        QTest::newRow("whole number: no letters, no comma") << "Okres_spl"
                                                            << "1a2,3-"
                                                            << "123"
                                                            << "123";
        QTest::newRow("whole number: minus first only") << "Okres_spl"
                                                        << "-1-2"
                                                        << "-12"
                                                        << "-12";
        QTest::newRow("whole number: nine digits at most") << "Okres_spl"
                                                           << "12345678901"
                                                           << "123456789"
                                                           << "123456789";
        QTest::newRow("money: decimal comma") << "jv_max"
                                              << "12,5"
                                              << "12,5"
                                              << "12,50";
        QTest::newRow("money: a point becomes the comma") << "jv_max"
                                                          << "1.25"
                                                          << "1,25"
                                                          << "1,25";
        // Trace for 1,2,345: 1, the comma and 2 go in, the second comma is refused, 3 fills the
        // second decimal, and 4 and 5 are refused, leaving 1,23.
        QTest::newRow("money: one comma, two decimals") << "jv_max"
                                                        << "1,2,345"
                                                        << "1,23"
                                                        << "1,23";
        QTest::newRow("money: no letters") << "jv_max"
                                           << "x3 0z0"
                                           << "300"
                                           << "300,00";
        // The percent sign is refused while typing; leaving formats the value to two decimals and
        // appends the suffix.
        QTest::newRow("decimal with suffix") << "jv_min_opr"
                                             << "4,5%"
                                             << "4,5"
                                             << "4,50 %";
        // A lone minus stays while typing but reads as no number, so leaving clears both the field
        // and the model's shown text.
        QTest::newRow("only a minus reads empty") << "jv_max"
                                                  << "-"
                                                  << "-"
                                                  << "";
    }

    void numericEditTakesItsCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shownWhileTyping);
        QFETCH(QString, shownAfterLeaving);
        Host host(QStringLiteral("rules"));
        QVERIFY(host.active);
        auto *edit = host.control<pages::NumericEdit>(name);
        host.typeInto(name, typed);
        QCOMPARE(edit->text(), shownWhileTyping);
        host.leave();
        QCOMPARE(edit->text(), shownAfterLeaving);
        // shownText is the display text the model keeps for the control, and it must match the
        // field after formatting.
        QCOMPARE(host.model.shownText(name), shownAfterLeaving);
    }

    // A refused key does not pass unseen: the field tells why under itself, so
    // that "12,5" typed into a count is not taken for 125.
    void numericEditSaysWhyAKeyIsRefused_data()
    {
        // refusal is the message for the refused key, expected empty when every key was taken.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refusal");
        // The comma is refused but the 5 after it is taken, and the refusal still stands after
        // that accepted key, over the text 125.
        QTest::newRow("comma in a count") << "Okres_spl"
                                          << "12,5"
                                          << "125"
                                          << "To pole przyjmuje tylko liczbę całkowitą: przecinka nie wpisano.";
        QTest::newRow("point in a count") << "Okres_spl"
                                          << "12.5"
                                          << "125"
                                          << "To pole przyjmuje tylko liczbę całkowitą: przecinka nie wpisano.";
        QTest::newRow("letter") << "Okres_spl"
                                << "1a"
                                << "1"
                                << "To pole przyjmuje tylko cyfry i znak minus.";
        QTest::newRow("minus inside") << "Okres_spl"
                                      << "1-"
                                      << "1"
                                      << "Minus może stać tylko na początku liczby.";
        // Ten digits typed, nine kept: the tenth key is the one refused.
        QTest::newRow("too many digits") << "Okres_spl"
                                         << "1234567890"
                                         << "123456789"
                                         << "Liczba może mieć najwyżej 9 cyfr.";
        QTest::newRow("second comma") << "jv_max"
                                      << "1,2,"
                                      << "1,2"
                                      << "Liczba może mieć tylko jeden przecinek.";
        QTest::newRow("third decimal") << "jv_max"
                                       << "1,234"
                                       << "1,23"
                                       << "Po przecinku mieszczą się najwyżej 2 cyfry.";
        QTest::newRow("letter in money") << "jv_max"
                                         << "5zl"
                                         << "5"
                                         << "To pole przyjmuje tylko cyfry, przecinek i znak minus.";
        // A null QString compares equal to an empty refusal, so this row expects no tooltip.
        QTest::newRow("nothing refused") << "jv_max"
                                         << "12,5"
                                         << "12,5" << QString();
    }

    void numericEditSaysWhyAKeyIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        Host host(QStringLiteral("rules"));
        QVERIFY(host.active);
        auto *edit = host.control<pages::NumericEdit>(name);
        host.typeInto(name, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(edit->refusal(), refusal);
        // A refusal must be on screen as a tooltip, and no tooltip may show when nothing was
        // refused.
        QCOMPARE(QToolTip::isVisible(), !refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(QToolTip::text(), refusal);
        // Hides the tooltip so it cannot carry over into the next row, which runs in the same
        // application.
        QToolTip::hideText();
    }

    // A text field holds what its column holds, tells the limit in its tooltip and
    // refuses visibly what goes beyond it, typed or pasted.
    void textFieldsSayTheirLimit_data()
    {
        // pasted chooses between one extra typed key and a paste three characters too long.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("e-mail typed") << "e_mail_inst" << false;
        QTest::newRow("town pasted") << "e_miasto_inst" << true;
        QTest::newRow("name typed") << "e_nazwa_inst" << false;
    }

    void textFieldsSayTheirLimit()
    {
        QFETCH(QString, name);
        QFETCH(bool, pasted);
        Host host(QStringLiteral("institution"));
        QVERIFY(host.active);
        auto *edit = host.control<pages::TextEdit>(name);
        // The limit is read from the field itself, so the test follows whatever maxLength the page
        // gives it.
        const int limit = edit->maxLength();
        QCOMPARE(edit->toolTip(), QStringLiteral("Najwyżej %1 znaków.").arg(limit));
        // Exactly limit characters, which must go in with no refusal and no tooltip.
        const QString fits(limit, u'a');
        host.typeInto(name, fits);
        QVERIFY(edit->refusal().isEmpty());
        QVERIFY(!QToolTip::isVisible());
        if (pasted) {
            // The field is emptied first, so the paste of limit plus three characters lands in an
            // empty field.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QApplication::clipboard()->setText(fits + QStringLiteral("bcd"));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(edit, Qt::Key_B);
        }
        // An overlong paste keeps its first limit characters instead of being rejected whole, and
        // a key typed at the limit is dropped; either way the model holds the same text.
        QCOMPARE(edit->text(), fits);
        QCOMPARE(host.model.text(name), fits);
        const QString refusal = QStringLiteral("To pole mieści najwyżej %1 znaków: dalszych nie wpisano.").arg(limit);
        QCOMPARE(edit->refusal(), refusal);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), refusal);
        QToolTip::hideText();
    }

    void numericEditEmptyAndSuffix()
    {
        Host host(QStringLiteral("rules"));
        QVERIFY(host.active);
        auto *rate = host.control<pages::NumericEdit>(QStringLiteral("jv_min_opr"));
        // Loading a number shows it with two decimals and the percent suffix while the field has
        // no focus.
        host.model.setNumber(QStringLiteral("jv_min_opr"), 4.5);
        QCOMPARE(rate->text(), QStringLiteral("4,50 %"));
        // Entering strips the suffix so the bare number is edited, and value() parses it back to
        // 4.5.
        host.enter(rate);
        QCOMPARE(rate->text(), QStringLiteral("4,50"));
        QCOMPARE(rate->value().toNumber(), 4.5);
        host.leave();
        QCOMPARE(rate->text(), QStringLiteral("4,50 %"));

        // Emptied: reads 0, and no suffix stands alone.
        host.typeInto(QStringLiteral("jv_min_opr"), QString());
        // An emptied field reads 0 through value(), yet the model keeps it empty rather than
        // storing a zero, and number() reports 0 for it.
        QCOMPARE(rate->value().toNumber(), 0.0);
        QVERIFY(host.model.numeric(QStringLiteral("jv_min_opr")).isEmpty());
        QCOMPARE(host.model.number(QStringLiteral("jv_min_opr")), 0.0);
        host.leave();
        // Leaving an empty field shows nothing, not a bare suffix.
        QCOMPARE(rate->text(), QString());

        // A money value keeps its four decimals when its field is only passed through.
        host.model.setMoney(QStringLiteral("jv_max"), db::Money::fromUnits(12345678));
        auto *largest = host.control<pages::NumericEdit>(QStringLiteral("jv_max"));
        // 12345678 units is 1234,5678; the field shows it rounded to 1234,57, with no group
        // separator.
        QCOMPARE(largest->text(), QStringLiteral("1234,57"));
        host.enter(largest);
        host.leave();
        // Because nothing was typed, leaving does not write the rounded text back, and all four
        // decimals survive.
        QCOMPARE(host.model.money(QStringLiteral("jv_max")), db::Money::fromUnits(12345678));
    }

    void sumsOnLeavingAMember_data()
    {
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("expected");
        // Each row types its pairs in order and then leaves; moving into the next named field is
        // what leaves the previous one.
        QTest::newRow("status counts") << Typed{{"l_12mc", "3"}, {"l_kon", "5"}} << "sl_stat"
                                       << "8";
        QTest::newRow("sex values, one empty")
            << Typed{{"w_kob", "100,25"}, {"w_men", "200,50"}, {"w_popl", ""}} << "sw_plec"
            << "300,75";
        // 99 is typed into the sum first; leaving the members afterwards replaces it with 2 plus
        // 4.
        QTest::newRow("typed sum overwritten") << Typed{{"Jvl_r", "99"}, {"Jvl_in", "2"}, {"Jvl_mik", "4"}} << "Jvl_r"
                                               << "6";
        // The social-economy loans are a part of "Inne", counted there already.
        QTest::newRow("social economy within Inne")
            << Typed{{"Jvl_in", "3"}, {"Jvl_ek", "2"}, {"Jvl_mik", "4"}} << "Jvl_r"
            << "7";
        // 300,50 plus 200 gives 300,50, because Jvw_ek adds nothing to Jvw_r, just as Jvl_ek added
        // nothing above, where 3 plus 4 made 7.
        QTest::newRow("social economy values within Inne") << Typed{{"Jvw_in", "300,50"}, {"Jvw_ek", "200"}} << "Jvw_r"
                                                           << "300,50";
        // Trace: leaving Jvl_mik for Jvl_r sets the sum to 4, then 99 is typed into the sum
        // itself, and leaving a sum recomputes nothing, so 99 stays.
        QTest::newRow("typed sum kept until a member is left") << Typed{{"Jvl_mik", "4"}, {"Jvl_r", "99"}} << "Jvl_r"
                                                               << "99";
        // A negative member counts: 0,01 plus -1 is -0,99.
        QTest::newRow("sector values") << Typed{{"w_rol", "0,01"}, {"w_in", "-1"}} << "sw_dzial"
                                       << "-0,99";
        // Leaving an empty member still writes the sum, as 0, instead of leaving the sum blank.
        QTest::newRow("leaving an empty member") << Typed{{"l_wiej", ""}} << "sl_zarej"
                                                 << "0";
    }

    void sumsOnLeavingAMember()
    {
        QFETCH(Typed, typed);
        QFETCH(QString, sum);
        QFETCH(QString, expected);
        Host host(QStringLiteral("statistics"));
        QVERIFY(host.active);
        // Typing into a later name also leaves the earlier field, so every member but the last is
        // left inside this loop.
        for (const auto &[name, text] : typed)
            host.typeInto(name, text);
        host.leave();
        QCOMPARE(host.control<QLineEdit>(sum)->text(), expected);
    }

    void sectorSumsAreReadOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        // Rows come from store::StatisticGroups, so every group's count sum and value sum is
        // checked, and only sl_dzial and sw_dzial are expected to be read-only.
        for (const store::StatisticGroup &g : store::StatisticGroups) {
            for (std::string_view name : {g.countSum, g.valueSum})
                QTest::newRow(name.data()) << store::toQString(name) << (name == "sl_dzial" || name == "sw_dzial");
        }
    }

    void sectorSumsAreReadOnly()
    {
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        Host host(QStringLiteral("statistics"));
        QVERIFY(host.active);
        // Gives the field a value first, so an edit shows as a change in its text.
        host.model.setInteger(name, 7);
        auto *edit = host.control<QLineEdit>(name);
        const QString shown = edit->text();
        host.enter(edit);
        QTest::keyClick(edit, Qt::Key_Home);
        // At Home the typed 1 lands before the existing text, so an editable sum reads 1 followed
        // by its old text.
        QTest::keyClicks(edit, QStringLiteral("1"));
        QCOMPARE(edit->isReadOnly(), readOnly);
        QCOMPARE(edit->text(), readOnly ? shown : QStringLiteral("1") + shown);
    }

    void statisticsPageFromTheTable()
    {
        Host host(QStringLiteral("statistics"));
        QVERIFY(host.active);
        // The page must hold 80 numeric edits, and every control listed by statisticsControls must
        // have the kind the model gives its name.
        QCOMPARE(host.page->findChildren<pages::NumericEdit *>().size(), 80);
        for (const QString &name : store::PageModel::statisticsControls())
            QCOMPARE(host.control<pages::NumericEdit>(name)->kind(), host.model.kind(name));
        // The page fits the window's client area below the tabs and the page heading.
        QVERIFY2(host.page->minimumSizeHint().width() <= 1220,
                 qPrintable(QString::number(host.page->minimumSizeHint().width())));
        // The height is taken at the 1220 width because a layout's height can depend on width; on
        // failure the measured value is printed.
        QVERIFY2(host.page->layout()->totalHeightForWidth(1220) <= 620,
                 qPrintable(QString::number(host.page->layout()->totalHeightForWidth(1220))));
    }

    void captionsAreNotClipped_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"institution", "rules", "statistics", "activelost"})
            QTest::newRow(page) << page;
    }

    void captionsAreNotClipped()
    {
        QFETCH(QString, page);
        Host host(page);
        QVERIFY(host.active);
        const QList<QLabel *> labels = host.page->findChildren<QLabel *>();
        QVERIFY(!labels.isEmpty());
        for (QLabel *label : labels) {
            // A wrapping label fits when the height it wants at its current width is within its
            // height; any other label fits when its preferred width is within its width. A failure
            // prints the label's text.
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->sizeHint().width() <= label->width();
            QVERIFY2(fits, qPrintable(label->text()));
        }
    }

    void tabOrder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("institution") << "institution"
                                     << QStringList{"cb_forma_inst", "e_nazwa_inst", "e_nip_inst",    "e_krs_inst",
                                                    "e_adres_inst",  "e_kod_inst",   "e_miasto_inst", "e_tel_inst",
                                                    "dt_rok_inst",   "e_fax_inst",   "e_mail_inst"};
        QTest::newRow("rules") << "rules"
                               << QStringList{"cb_fundusz", "cb_analiza", "cb_syt",     "cb_pot",      "e_zinne",
                                              "cb_kwal",    "jv_max",     "jv_min_opr", "cb_wym_tech", "cb_wym_eko",
                                              "cb_wym_usl", "cb_et_zaw",  "Okres_spl"};
        QTest::newRow("active and lost") << "activelost"
                                         << QStringList{"Jvl_poz_akt",     "Jvw_poz_akt",   "Jvl_splac_term",
                                                        "Jvw_splac_term",  "Jvl_po_31_180", "Jvw_po_31_180",
                                                        "Jvl_poz_strac",   "Jv_poz_strac",  "Jvl_wspol_strat",
                                                        "Jvw_wspol_strat", "Jvl_pw",        "Jvw_pw",
                                                        "Jvl_po_180",      "Jvw_po_180"};
    }

    void tabOrder()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        Host host(page);
        QVERIFY(host.active);
        // Focus starts on the first listed control, and Tab is pressed until as many names are
        // collected as the list holds, so a wrong next control shows up as a mismatch rather than
        // a hang.
        host.enter(host.control(order.first()));
        QStringList visited{QApplication::focusWidget()->objectName()};
        while (visited.size() < order.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void activeLostRatioFields()
    {
        Host host(QStringLiteral("activelost"));
        QVERIFY(host.active);
        auto *byNumber = host.control<pages::NumericEdit>(QStringLiteral("Jvl_wspol_strat"));
        auto *byValue = host.control<pages::NumericEdit>(QStringLiteral("Jvw_wspol_strat"));
        // Both ratio fields are decimals, but only the by-number one shows the percent suffix:
        // 12.345678 reads 12,35 % while 3.5 reads 3,50.
        QCOMPARE(byNumber->kind(), store::FieldKind::Decimal);
        QCOMPARE(byValue->kind(), store::FieldKind::Decimal);
        host.model.setNumber(QStringLiteral("Jvl_wspol_strat"), 12.345678);
        host.model.setNumber(QStringLiteral("Jvw_wspol_strat"), 3.5);
        QCOMPARE(byNumber->text(), QStringLiteral("12,35 %"));
        QCOMPARE(byValue->text(), QStringLiteral("3,50"));
        QCOMPARE(host.control<pages::NumericEdit>(QStringLiteral("Jvw_poz_akt"))->kind(), store::FieldKind::Money);
        QCOMPARE(host.control<pages::NumericEdit>(QStringLiteral("Jvl_poz_akt"))->kind(), store::FieldKind::Count);
    }

    // Row 4 follows rows 1 and 3 when the user changes them; a field only passed
    // through keeps the imported ratio (by value the import divides the ledger sum).
    void lossRatioFollowsRowsOneAndThree()
    {
        Host host(QStringLiteral("activelost"));
        QVERIFY(host.active);
        store::PageModel &m = host.model;
        m.setInteger(QStringLiteral("Jvl_poz_akt"), 150);
        m.setInteger(QStringLiteral("Jvl_poz_strac"), 1);
        // Starting state: 150 active loans with 1 lost, and 1000 active with 10 lost by value.
        m.setNumber(QStringLiteral("Jvl_wspol_strat"), 100.0 / 150);
        m.setMoney(QStringLiteral("Jvw_poz_akt"), db::Money::fromWhole(1000));
        m.setMoney(QStringLiteral("Jv_poz_strac"), db::Money::fromWhole(10));
        m.setNumber(QStringLiteral("Jvw_wspol_strat"), 0.5);
        const auto shown = [&](const char *control) { return host.control<QLineEdit>(QLatin1String(control))->text(); };

        host.enter(host.control<QLineEdit>(QStringLiteral("Jvw_poz_akt")));
        // Entering and leaving row 1 by value without typing keeps the imported 0,50, not the 1,00
        // that 10 over 1000 would give.
        host.leave();
        QCOMPARE(shown("Jvw_wspol_strat"), QStringLiteral("0,50"));
        host.typeInto(QStringLiteral("Jvl_poz_strac"), QStringLiteral("2"));
        host.leave();
        // With 2 lost loans, 2 over 150 is 1,33 %, and the by-value ratio does not move.
        QCOMPARE(shown("Jvl_wspol_strat"), QStringLiteral("1,33 %"));
        QCOMPARE(shown("Jvw_wspol_strat"), QStringLiteral("0,50"));
        host.typeInto(QStringLiteral("Jv_poz_strac"), QStringLiteral("20"));
        host.leave();
        // 20 over 1000, as a percent, gives 2,00, shown without the suffix.
        QCOMPARE(shown("Jvw_wspol_strat"), QStringLiteral("2,00"));
        host.typeInto(QStringLiteral("Jvl_poz_akt"), QStringLiteral("0"));
        host.leave();
        // With 0 active loans the ratio shows 0,00 % rather than the result of a division by zero.
        QCOMPARE(shown("Jvl_wspol_strat"), QStringLiteral("0,00 %"));
    }

    void bindingBothWays()
    {
        Host host(QStringLiteral("institution"));
        QVERIFY(host.active);
        store::PageModel &model = host.model;

        // Loads reach the controls.
        model.setText(QStringLiteral("e_nazwa_inst"), QStringLiteral("Fundusz Łódź"));
        QCOMPARE(host.control<QLineEdit>(QStringLiteral("e_nazwa_inst"))->text(), QStringLiteral("Fundusz Łódź"));

        // Typing reaches the model before the field is left.
        auto *krs = host.control<QLineEdit>(QStringLiteral("e_krs_inst"));
        host.enter(krs);
        QTest::keyClicks(krs, QStringLiteral("0000123"));
        QCOMPARE(model.text(QStringLiteral("e_krs_inst")), QStringLiteral("0000123"));
        // Writing each keystroke to the model does not move the cursor back: it stays after the
        // seventh character.
        QCOMPARE(krs->cursorPosition(), 7);

        // A loaded text that is none of the items is shown as one extra item until the next load.
        auto *form = host.control<QComboBox>(QStringLiteral("cb_forma_inst"));
        model.setText(QStringLiteral("cb_forma_inst"), QStringLiteral("Spółdzielnia"));
        QCOMPARE(form->currentText(), QStringLiteral("Spółdzielnia"));
        // Five items plus the extra one, which sits last, so Up from it selects Stowarzyszenie,
        // the last real item.
        QCOMPARE(form->count(), 6);
        host.enter(form);
        QTest::keyClick(form, Qt::Key_Up);
        QCOMPARE(model.text(QStringLiteral("cb_forma_inst")), QStringLiteral("Stowarzyszenie"));
        model.setText(QStringLiteral("cb_forma_inst"), QStringLiteral("Fundacja"));
        QCOMPARE(form->currentText(), QStringLiteral("Fundacja"));
        // Loading a listed text drops the extra item again.
        QCOMPARE(form->count(), 5);

        // The date picker holds no date as well as a date.
        auto *founded = host.control<pages::DateEdit>(QStringLiteral("dt_rok_inst"));
        // An unloaded picker holds an invalid date and shows blank text, compared after trimming.
        QVERIFY(!founded->optionalDate().isValid());
        QCOMPARE(founded->text().trimmed(), QString());
        model.setDate(QStringLiteral("dt_rok_inst"), QDate(1998, 5, 12));
        QCOMPARE(founded->text(), QStringLiteral("12.05.1998"));
        host.enter(founded);
        // Up on the focused picker steps the day, and the model receives 13 May at once.
        QTest::keyClick(founded, Qt::Key_Up);
        QCOMPARE(model.date(QStringLiteral("dt_rok_inst")), QDate(1998, 5, 13));
        // Delete clears the whole date, and the model then holds an invalid date.
        QTest::keyClick(founded, Qt::Key_Delete);
        QVERIFY(!model.date(QStringLiteral("dt_rok_inst")).isValid());
        QCOMPARE(founded->text().trimmed(), QString());
        // Up from an empty picker starts from today's date, not from the last stored one.
        QTest::keyClick(founded, Qt::Key_Up);
        QCOMPARE(model.date(QStringLiteral("dt_rok_inst")), QDate::currentDate());
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets, focus and clipboard used here require.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
