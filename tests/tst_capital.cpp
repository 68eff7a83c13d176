/*
 * Tests the capital page end to end against a freshly created reporting database. Each test builds
 * a Host, which seeds the dictionary plus any extra SQL, opens the connection, marks period 1
 * open, shows the page in a window and replays the loads that opening a period performs. The tests
 * then drive the page through its controls the way a user would: combo activation, key clicks,
 * input method events and mouse clicks. They check three things: the page's widgets and model, the
 * RecordingMessages log, and rows read from a separate attachment, so only committed work counts.
 * Modal source dialogs are handled through the zero-delay timer in withSourceDialog.
 */
#include "common/messages.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/sqlscript.h"
#include "pages/addcomponentdialog.h"
#include "pages/capitalpage.h"
#include "pages/capitalsourcedialog.h"
#include "pages/numericedit.h"
#include "store/capitalstore.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "store/periodstore.h"
#include "support/rowstext.h"
#include "support/workspace.h"
#include "workflow/capitalworkflow.h"
#include "workflow/databasecommand.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using Kind = RecordingMessages::Kind;
using Entry = RecordingMessages::Entry;
using IdList = QList<int>;
// Lets QList<int> be held in a QVariant, which QTest data columns and QFETCH require of any type
// they carry.
Q_DECLARE_METATYPE(IdList)

namespace {

// Two groups: "Kapitał własny" with a component of each kind (B has two list
// entries), and "Dotacje" with one component. Period 1 holds two components of
// the first group and one of the second; period 2 one of the first.
const char *const Dictionary = R"(
insert into SLOWNIKI values ('Kapitał własny', 1, 0, 0);
insert into SLOWNIKI values ('Środki własne', 10, 1, 1);
insert into SLOWNIKI values ('Pożyczki i kredyty', 11, 1, 2);
insert into SLOWNIKI values ('Inne źródła', 12, 1, 3);
insert into SLOWNIKI values ('Bank spółdzielczy', 20, 11, 0);
insert into SLOWNIKI values ('Fundusz regionalny', 21, 11, 0);
insert into SLOWNIKI values ('Dotacje', 2, 0, 0);
insert into SLOWNIKI values ('Dotacja UE', 30, 2, 1);
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (1, '2013-01-01', '2013-06-30', '2013-07-01', 1);
insert into OKRES (ID_OK, ODK, DOK, DATAW, WPROWADZIL) values (2, '2013-07-01', '2013-12-31', '2014-01-02', 1);
)";

const char *const Components = R"(
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (1, 1, 'Środki własne', 1234567.50, 10, 1, 1, '');
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (2, 1, 'Inne źródła', 100.25, 12, 1, 3, 'darowizna');
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (3, 1, 'Dotacja UE', 5000.00, 30, 2, 1, '');
insert into KAPITAL_FUND (ID_SKL, ID_OK, SKLADNIK, WARTOSC, NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY)
  values (4, 2, 'Środki własne', 77.00, 10, 1, 1, '');
)";

// Three sources. The tests show only the ZRODLO 1, period 1 row ("Zysk za rok") in the source
// grid. The ZRODLO 0 row and the period 2 row stay in the table so tests can prove that edits and
// deletes leave them alone.
const char *const Sources = R"(
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA, WPROWADZIL) values (1, 0, 'Wzrost', 10.00, 1);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA, WPROWADZIL) values (1, 1, 'Zysk za rok', 2500.50, 1);
insert into DANE_KAP (ID_OK, ZRODLO, NAZWA, KWOTA, WPROWADZIL) values (2, 1, 'Inny okres', 1.00, 1);
)";

// Grid cells format amounts with a non-breaking space between thousands and a decimal comma, so
// expected texts are built from this character. For example, 1234567.50 is shown as 1, Nbsp, 234,
// Nbsp, 567,50, while the total field shows the same value with no separators.
const QChar Nbsp(0x00a0);

// What the window gives the page: the capital workflow over the reporting
// database, period 1 opened and the groups of its dictionary. Holding the
// reporting gate plays the start-up task that still uses the database.
struct Context
{
    // The workflow only receives references to the other members. Because it is declared last, C++
    // builds it after dm, model, openPeriod, capitalGroups and commands already exist. The
    // messages object passed in must outlive the Context.
    explicit Context(Messages &messages) : workflow(dm, model, messages, commands, openPeriod, capitalGroups) {}

    store::DataModule dm;
    // A reference, not a second connection: opening it opens the KSU connection inside dm, the
    // same data module the workflow was given.
    db::Connection &connection = dm.KSU;
    store::PageModel model;
    store::OpenPeriod openPeriod;
    store::CapitalGroupList capitalGroups;
    // The gate wraps the data module's reportingGate. Acquiring that gate from a test makes the
    // page refuse its work, as aBusyDatabaseRefusesThePagesWork checks.
    CommandGate commands{dm.reportingGate};
    CapitalWorkflow workflow;
};

// The page in a shown window over a fresh reporting database with period 1 open.
struct Host
{
    // The extra SQL is appended to the dictionary script and runs in the same script. That lets a
    // test add or delete dictionary rows, or insert components and sources, before the page ever
    // reads them. The seeding uses its own connection, closed at the end of the inner block before
    // the page's connection opens on the same file.
    explicit Host(const QString &extra = QString())
    {
        dbPath = ws.createReportingDatabase();
        {
            db::Connection setup;
            setup.setDatabase(QString(), dbPath);
            setup.open();
            db::runSqlScript(setup, QString::fromUtf8(Dictionary) + extra);
            setup.close();
        }
        context.connection.setDatabase(QString(), dbPath);
        context.connection.open();
        // The open period mirrors OKRES row 1: ID "1", from the first of January to the last
        // millisecond of the thirtieth of June.
        context.openPeriod.isOpen = true;
        context.openPeriod.CurrentPeriodId = QStringLiteral("1");
        context.openPeriod.PeriodStart = QDateTime(QDate(2013, 1, 1), QTime(0, 0));
        context.openPeriod.PeriodEnd = QDateTime(QDate(2013, 6, 30), QTime(23, 59, 59, 999));
        // The layout is parented to the window and the page is added to it, so the window owns the
        // page and deletes it with the Host.
        auto *layout = new QVBoxLayout(&window);
        page = new pages::CapitalPage(model, context.workflow, messages);
        layout->addWidget(page);
        window.resize(1264, 700);
        window.show();
        // Records whether the window became active rather than failing here. Tests that depend on
        // focus or visibility verify it themselves.
        active = QTest::qWaitForWindowActive(&window);
        // As opening period 1 does.
        context.capitalGroups = store::LoadCapitalGroups(context.connection, model);
        // The page is told last, after the model already holds the groups, the capital change and
        // the sources it will show.
        store::LoadCapitalChange(context.connection, context.openPeriod, model);
        store::RefreshCapitalSources(context.connection, context.openPeriod, model);
        page->periodOpened();
    }

    // Looks a control up by object name anywhere under the window. A missing name aborts the run
    // through qFatal, so a renamed control stops the tests instead of leading to a null
    // dereference.
    template <typename T = QWidget>
    T *control(const QString &name) const
    {
        T *c = window.findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // Same lookup as control, but rooted at the add-component dialog that the page returns.
    pages::AddComponentDialog *dialog() const { return page->addDialog(); }
    template <typename T = QWidget>
    T *dialogControl(const QString &name) const
    {
        T *c = dialog()->findChild<T *>(name);
        if (!c)
            qFatal("no dialog control %s", qPrintable(name));
        return c;
    }

    // Chooses an item the way the mouse does: the box changes and reports the choice.
    static void choose(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void chooseGroup(int index) { choose(control<QComboBox>(QStringLiteral("cb_grupa")), index); }

    // The column of the component grid for every row.
    QStringList gridColumn(const QString &grid, int column) const
    {
        const QAbstractItemModel *m = control<QTableView>(grid)->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }

    // A query's rows as another attachment sees them: only committed work shows.
    QStringList committed(const QString &sql) const { return committedRows(dbPath, sql); }

    // The group total lives in the page model under this field name. An empty string means no
    // total is shown, as after a reset or once the last component is deleted.
    QString total() const { return model.text(QStringLiteral("JvValidateEdit7")); }

    Workspace ws;
    QString dbPath;
    RecordingMessages messages;
    Context context{messages};
    store::PageModel &model = context.model;
    QWidget window;
    pages::CapitalPage *page = nullptr;
    bool active = false;
};

// Returns every item text in order, including a leading blank item when the box holds one.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Runs `trigger`, and `act` on the source dialog if one comes up meanwhile; true
// when it came up.
bool withSourceDialog(const std::function<void()> &trigger,
                      const std::function<void(pages::CapitalSourceDialog *)> &act)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<pages::CapitalSourceDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            act(dialog);
        }
    });
    trigger();
    // The timer fires here when no dialog ran an event loop.
    QCoreApplication::processEvents();
    return shown;
}

// Types into a line edit as a user does, replacing what it held.
void retype(QLineEdit *edit, const QString &text)
{
    // Focus, select all and Delete clear the field through the same key path a user takes. An
    // empty text then types nothing and leaves the field empty, which the "empty value" data rows
    // rely on.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // The test's key clicks know only ASCII; other letters come as the input method brings them.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(edit, text);
    } else {
        // A commit string inserts the whole text at once, as an input method would after composing
        // it.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(edit, &event);
    }
}

// A user's double click: the first click, then the second one as a double click.
void doubleClick(QAbstractItemView *view, QPoint at)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

template <typename T>
T *childOf(QWidget *parent, const char *name)
{
    T *c = parent->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

// Each slot builds its own Host, so every test starts from a new database file and a new page, and
// no state carries from one test to the next.
class TestCapital : public QObject
{
    Q_OBJECT

private slots:
    // Component buttons need a chosen group, while source buttons need only an open period. The
    // test checks this on a page with no period, on the opened page before a group is chosen, and
    // after a group is chosen.
    void buttonsFollowThePeriodAndTheGroup()
    {
        Host h(QString::fromUtf8(Components));
        QVERIFY(h.active);
        const QStringList componentButtons{"bb_dskl", "bb_uskl"};
        const QStringList sourceButtons{"bb_Dzrod", "bb_Uzrod"};
        // A page no period was opened on offers nothing.
        Context idle(h.messages);
        pages::CapitalPage fresh(idle.model, idle.workflow, h.messages);
        for (const QString &name : componentButtons + sourceButtons)
            QVERIFY2(!childOf<QPushButton>(&fresh, qPrintable(name))->isEnabled(), qPrintable(name));

        for (const QString &name : componentButtons)
            QVERIFY2(!h.control<QPushButton>(name)->isEnabled(), qPrintable(name));
        for (const QString &name : sourceButtons)
            QVERIFY2(h.control<QPushButton>(name)->isEnabled(), qPrintable(name));
        h.chooseGroup(0);
        for (const QString &name : componentButtons + sourceButtons)
            QVERIFY2(h.control<QPushButton>(name)->isEnabled(), qPrintable(name));

        // Opening a period again forgets the group and everything that hung on it.
        h.page->bb_dsklClick();
        QVERIFY(h.dialog()->isVisible());
        h.page->periodOpened();
        auto *groups = h.control<QComboBox>(QStringLiteral("cb_grupa"));
        QCOMPARE(itemsOf(groups), (QStringList{"Kapitał własny", "Dotacje"}));
        QCOMPARE(groups->currentIndex(), -1);
        QCOMPARE(h.model.text(QStringLiteral("cb_grupa")), QString());
        QCOMPARE(h.control<QTableView>(QStringLiteral("JvDBGrid1"))->model()->rowCount(), 0);
        QCOMPARE(h.total(), QString());
        QVERIFY(!h.dialog()->isVisible());
        // After the reset the dialog offers only the blank item, because no group remains chosen.
        QCOMPARE(itemsOf(h.dialogControl<QComboBox>(QStringLiteral("cb_skl"))), QStringList{QString()});
        for (const QString &name : componentButtons)
            QVERIFY2(!h.control<QPushButton>(name)->isEnabled(), qPrintable(name));
        for (const QString &name : sourceButtons)
            QVERIFY2(h.control<QPushButton>(name)->isEnabled(), qPrintable(name));
        QCOMPARE(h.page->toolTip(), QStringLiteral("Aby usunąc nalezy wybrac pozycje z listy i nacisnac przycisk"));
    }

    // An empty dictionary leaves nothing to choose: the page says where one is loaded.
    void anEmptyDictionarySaysWhereToLoadOne_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("periodOpen");
        QTest::addColumn<bool>("hint");
        QTest::newRow("groups to choose") << QString() << true << false;
        QTest::newRow("empty dictionary") << QStringLiteral("delete from SLOWNIKI;") << true << true;
        QTest::newRow("empty dictionary, no period") << QStringLiteral("delete from SLOWNIKI;") << false << false;
    }
    void anEmptyDictionarySaysWhereToLoadOne()
    {
        QFETCH(QString, extra);
        QFETCH(bool, periodOpen);
        QFETCH(bool, hint);
        Host h(extra);
        QVERIFY(h.active);
        // The closed-period case clears the flag both in the open-period record and in what the
        // page is told.
        if (!periodOpen) {
            h.context.openPeriod.isOpen = false;
            h.page->periodOpened(false);
        }
        auto *label = h.control<QLabel>(QStringLiteral("l_pusty_slownik"));
        QCOMPARE(label->isVisible(), hint);
        // The text is checked whether or not the label is visible, so the menu path is present
        // even while the label is hidden.
        QVERIFY(label->text().contains(QStringLiteral("„Menu” → „Wczytanie słownika składników”")));
    }

    void groupsOfAnOpenedPeriodShowWithoutABlankItem()
    {
        // The period workflow loads aside and assigns the whole model at once.
        Host h(QString::fromUtf8(Components));
        // Choosing a group first gives the model assignment a selection and a grid to clear.
        h.chooseGroup(1);
        store::PageModel loaded;
        store::LoadCapitalGroups(h.context.connection, loaded);
        h.model.assignFrom(loaded);
        auto *groups = h.control<QComboBox>(QStringLiteral("cb_grupa"));
        QCOMPARE(itemsOf(groups), (QStringList{"Kapitał własny", "Dotacje"}));
        QCOMPARE(groups->currentIndex(), -1);
        QCOMPARE(h.model.text(QStringLiteral("cb_grupa")), QString());
        QCOMPARE(h.control<QTableView>(QStringLiteral("JvDBGrid1"))->model()->rowCount(), 0);
    }

    // For the first group (GRUPA 1), the grid shows rows 1 and 2 and the total is 1234567.50 +
    // 100.25 = 1234667.75, written without separators. The dialog offers a blank item and then the
    // group's dictionary children in code order: 10, 11, 12. The second group has only row 3, with
    // a total of 5000.00.
    void choosingAGroupShowsItsComponents_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("Kapitał własny") << 0 << QStringList{"Środki własne", "Inne źródła"}
                                        << QStringList{QStringLiteral("1") + Nbsp + "234" + Nbsp + "567,50", "100,25"}
                                        << QStringList{"1", "2"} << QStringList{"", "darowizna"} << "1234667,75"
                                        << QStringList{"", "Środki własne", "Pożyczki i kredyty", "Inne źródła"};
        QTest::newRow("Dotacje") << 1 << QStringList{"Dotacja UE"} << QStringList{QStringLiteral("5") + Nbsp + "000,00"}
                                 << QStringList{"3"} << QStringList{""} << "5000,00" << QStringList{"", "Dotacja UE"};
    }

    // Column 2 holds ID_SKL. It stays in the model so tests and the page can read the key, but it
    // is hidden from the user. The headers keep their trailing spaces exactly as the page sets
    // them. Choosing a group must produce no message.
    void choosingAGroupShowsItsComponents()
    {
        QFETCH(int, group);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, details);
        QFETCH(QString, total);
        QFETCH(QStringList, offered);
        Host h(QString::fromUtf8(Components));
        h.chooseGroup(group);
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid1"), 0), names);
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid1"), 1), values);
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid1"), 2), ids);
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid1"), 3), details);
        auto *grid = h.control<QTableView>(QStringLiteral("JvDBGrid1"));
        QVERIFY(grid->isColumnHidden(2));
        QStringList headers;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Rodzaj ", "Wartość ", "ID_SKL", "Szczegóły"}));
        QCOMPARE(h.total(), total);
        QCOMPARE(itemsOf(h.dialogControl<QComboBox>(QStringLiteral("cb_skl"))), offered);
        QCOMPARE(h.messages.entries(), QList<Entry>{});
    }

    // In the first group's component box, index i is the dictionary row with RODZAJ i, because the
    // blank item sits at 0 and codes 10, 11 and 12 carry kinds 1, 2 and 3. Kind 2 offers the list
    // of entries whose parent is code 11, after a blank item. Kind 3 offers the free-text field.
    void dialogShowsTheDetailsOfTheComponentsKind_data()
    {
        QTest::addColumn<int>("component");
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("RODZAJ 1: value only") << 1 << false << false << QStringList{};
        QTest::newRow("RODZAJ 2: list entries")
            << 2 << true << false << QStringList{"", "Bank spółdzielczy", "Fundusz regionalny"};
        QTest::newRow("RODZAJ 3: free text") << 3 << false << true << QStringList{};
    }

    // The add dialog is not modal, so bb_dsklClick returns while the dialog stays open. All four
    // detail widgets start hidden until a component is chosen.
    void dialogShowsTheDetailsOfTheComponentsKind()
    {
        QFETCH(int, component);
        QFETCH(bool, list);
        QFETCH(bool, text);
        QFETCH(QStringList, entries);
        Host h;
        h.chooseGroup(0);
        h.page->bb_dsklClick();
        QVERIFY(h.dialog()->isVisible());
        QVERIFY(!h.dialog()->isModal());
        QCOMPARE(h.dialog()->windowTitle(),
                 QStringLiteral("Dodawanie składnika kapitału pożyczkowego Funduszu Pożyczkowego"));
        for (const char *name : {"l_ul", "cb_szcz", "l_u", "e_uw"})
            QVERIFY2(h.dialogControl<QWidget>(QString::fromLatin1(name))->isHidden(), name);
        // After another kind, so that each change of kind is seen.
        h.choose(h.dialogControl<QComboBox>(QStringLiteral("cb_skl")), component == 3 ? 2 : 3);
        h.choose(h.dialogControl<QComboBox>(QStringLiteral("cb_skl")), component);
        QCOMPARE(!h.dialogControl<QWidget>(QStringLiteral("l_ul"))->isHidden(), list);
        QCOMPARE(!h.dialogControl<QWidget>(QStringLiteral("cb_szcz"))->isHidden(), list);
        QCOMPARE(!h.dialogControl<QWidget>(QStringLiteral("l_u"))->isHidden(), text);
        QCOMPARE(!h.dialogControl<QWidget>(QStringLiteral("e_uw"))->isHidden(), text);
        if (list)
            QCOMPARE(itemsOf(h.dialogControl<QComboBox>(QStringLiteral("cb_szcz"))), entries);
        // The details field takes at most 100 characters, whatever kind is chosen.
        QCOMPARE(h.dialogControl<QLineEdit>(QStringLiteral("e_uw"))->maxLength(), 100);

        // The dialog is not modal: another group may be chosen, and it offers that group's components.
        h.chooseGroup(1);
        QCOMPARE(itemsOf(h.dialogControl<QComboBox>(QStringLiteral("cb_skl"))), (QStringList{"", "Dotacja UE"}));
        QVERIFY(h.dialog()->isVisible());
    }

    // A row lists ID_SKL|ID_OK|SKLADNIK|WARTOSC|NAZWA_R|GRUPA|RODZAJ|SZCZEGOLY. In "after keys 1,
    // 2 and 7", the new key is 8, one above the highest key over every period and group. The total
    // is 100 + 200 = 300,00, because the GRUPA 2 row and the period 2 row do not count. A value of
    // "1500,5" is stored as 1500.50, and an empty value is stored as 0.00.
    void addingAComponent_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<int>("typedWith"); // the component chosen while typing the free text; 0: none
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("entry"); // the list entry chosen; 0: none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("total");
        QTest::newRow("first on an empty table") << "" << 0 << 1 << 0 << "1500,5"
                                                 << "1|1|Środki własne|1500.50|10|1|1|"
                                                 << "1500,50";
        QTest::newRow("after keys 1, 2 and 7 over all periods")
            << "insert into KAPITAL_FUND (ID_SKL, ID_OK, WARTOSC, GRUPA) values (1, 1, 100, 1);\n"
               "insert into KAPITAL_FUND (ID_SKL, ID_OK, WARTOSC, GRUPA) values (2, 1, 50, 2);\n"
               "insert into KAPITAL_FUND (ID_SKL, ID_OK, WARTOSC, GRUPA) values (7, 2, 70, 1);\n"
            << 0 << 2 << 2 << "200"
            << "8|1|Pożyczki i kredyty|200.00|11|1|2|Fundusz regionalny"
            << "300,00";
        QTest::newRow("free text, empty value") << "" << 3 << 3 << 0 << ""
                                                << "1|1|Inne źródła|0.00|12|1|3|z darowizny"
                                                << "0,00";
        QTest::newRow("text typed for another component is not stored") << "" << 3 << 1 << 0 << "10"
                                                                        << "1|1|Środki własne|10.00|10|1|1|"
                                                                        << "10,00";
    }

    // When typedWith is set, the free text is typed while that kind is chosen, and only then is
    // the final component picked. The text is stored only when the final pick is itself a
    // free-text kind, as in the "free text, empty value" row.
    void addingAComponent()
    {
        QFETCH(QString, existing);
        QFETCH(int, typedWith);
        QFETCH(int, component);
        QFETCH(int, entry);
        QFETCH(QString, value);
        QFETCH(QString, row);
        QFETCH(QString, total);
        Host h(existing);
        h.chooseGroup(0);
        h.page->bb_dsklClick();
        auto *cb_skl = h.dialogControl<QComboBox>(QStringLiteral("cb_skl"));
        if (typedWith > 0) {
            h.choose(cb_skl, typedWith);
            retype(h.dialogControl<QLineEdit>(QStringLiteral("e_uw")), QStringLiteral("z darowizny"));
        }
        h.choose(cb_skl, component);
        if (entry > 0)
            h.choose(h.dialogControl<QComboBox>(QStringLiteral("cb_szcz")), entry);
        retype(h.dialogControl<QLineEdit>(QStringLiteral("Jvw_kap")), value);
        QTest::mouseClick(h.dialogControl<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);

        // The expected row's first field is the key, which the test uses to fetch the stored row
        // and to find it in the grid.
        const QString id = row.section(u'|', 0, 0);
        QCOMPARE(h.committed(QStringLiteral("select ID_SKL, ID_OK, SKLADNIK, cast(WARTOSC as varchar(20)), NAZWA_R, "
                                            "GRUPA, RODZAJ, SZCZEGOLY from KAPITAL_FUND where ID_SKL = %1")
                                 .arg(id)),
                 QStringList{row});
        QCOMPARE(h.messages.entries(),
                 (QList<Entry>{{Kind::Information, applicationTitle(), QStringLiteral("Składnik dodany pomyślnie")}}));
        QCOMPARE(h.total(), total);
        // The hidden key column of the grid shows that the new component appears in the page
        // without a reload.
        QVERIFY(h.gridColumn(QStringLiteral("JvDBGrid1"), 2).contains(id));
        // The dialog is closed and ready for the next component.
        QVERIFY(!h.dialog()->isVisible());
        QCOMPARE(cb_skl->currentText(), QString());
        QCOMPARE(h.dialogControl<QLineEdit>(QStringLiteral("Jvw_kap"))->text(), QString());
        QCOMPARE(h.dialogControl<QLineEdit>(QStringLiteral("e_uw"))->text(), QString());
        for (const char *name : {"l_ul", "cb_szcz", "l_u", "e_uw"})
            QVERIFY2(h.dialogControl<QWidget>(QString::fromLatin1(name))->isHidden(), name);
    }

    // Saves twice: first with the component box as the dialog opens, then with the blank item
    // chosen explicitly. Both attempts warn, the dialog stays open, and nothing reaches the table.
    void addingWithoutAComponentWarns()
    {
        Host h;
        h.chooseGroup(0);
        h.page->bb_dsklClick();
        retype(h.dialogControl<QLineEdit>(QStringLiteral("Jvw_kap")), QStringLiteral("5"));
        QTest::mouseClick(h.dialogControl<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        h.choose(h.dialogControl<QComboBox>(QStringLiteral("cb_skl")), 0);
        QTest::mouseClick(h.dialogControl<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        const Entry warning{Kind::Warning, QStringLiteral("Uwaga !"), QStringLiteral("Nie wybrano składnika !")};
        QCOMPARE(h.messages.entries(), (QList<Entry>{warning, warning}));
        QVERIFY(h.dialog()->isVisible());
        QCOMPARE(h.committed(QStringLiteral("select count(*) from KAPITAL_FUND")), QStringList{"0"});
    }

    // Esc is tried in each of the three controls that can hold input, and closing the window is
    // tried as well. Every way must reset the dialog the same way.
    void dialogResetsOnEscAndClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc in the value") << "Jvw_kap";
        QTest::newRow("Esc in the details") << "e_uw";
        QTest::newRow("Esc in the component box") << "cb_skl";
        QTest::newRow("closing the window") << "";
    }

    // Component 3 is chosen so the free-text field is shown and filled before the dialog is
    // dismissed. This checks that dismissing it hides that field again, clears the value and saves
    // nothing.
    void dialogResetsOnEscAndClose()
    {
        QFETCH(QString, how);
        Host h;
        h.chooseGroup(0);
        h.page->bb_dsklClick();
        auto *cb_skl = h.dialogControl<QComboBox>(QStringLiteral("cb_skl"));
        h.choose(cb_skl, 3);
        retype(h.dialogControl<QLineEdit>(QStringLiteral("e_uw")), QStringLiteral("opis"));
        retype(h.dialogControl<QLineEdit>(QStringLiteral("Jvw_kap")), QStringLiteral("12"));
        if (how.isEmpty())
            h.dialog()->close();
        else
            QTest::keyClick(h.dialogControl<QWidget>(how), Qt::Key_Escape);
        QVERIFY(!h.dialog()->isVisible());
        QCOMPARE(cb_skl->currentText(), QString());
        QCOMPARE(h.dialogControl<QLineEdit>(QStringLiteral("Jvw_kap"))->text(), QString());
        for (const char *name : {"l_ul", "cb_szcz", "l_u", "e_uw"})
            QVERIFY2(h.dialogControl<QWidget>(QString::fromLatin1(name))->isHidden(), name);
        QCOMPARE(h.committed(QStringLiteral("select count(*) from KAPITAL_FUND")), QStringList{"0"});
        QCOMPARE(h.messages.entries(), QList<Entry>{});
    }

    // A row of -1 means no click, so the grid's initial current row is used. In the first group
    // that row is ID 1, which leaves "2" and a total of 100,25. In the second group, ID 3 is the
    // only row, so deleting it leaves no total. With no components at all, the question is still
    // asked first, and the warning follows a Yes.
    void deletingAComponent_data()
    {
        const Entry question{Kind::Question, QStringLiteral("Usuwanie rekordu"),
                             QStringLiteral("Czy na pewno chcesz usunąc zaznaczony składnik ?")};
        const Entry done{Kind::Information, QStringLiteral("Usunięto składnik"), QStringLiteral("Usunięto składnik.")};
        const Entry none{Kind::Warning, QStringLiteral("Błąd!"), QStringLiteral("Nie wybrano składnika do usunięcia")};
        QTest::addColumn<bool>("components");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QList<Entry>>("messages");
        QTest::newRow("No keeps it") << true << 0 << 1 << false << QStringList{"1", "2"} << "1234667,75"
                                     << QList<Entry>{question};
        QTest::newRow("Yes deletes the current row")
            << true << 0 << 1 << true << QStringList{"1"} << "1234567,50" << QList<Entry>{question, done};
        QTest::newRow("the first row is current at first")
            << true << 0 << -1 << true << QStringList{"2"} << "100,25" << QList<Entry>{question, done};
        QTest::newRow("the only component: no total")
            << true << 1 << -1 << true << QStringList{} << "" << QList<Entry>{question, done};
        QTest::newRow("no row to delete")
            << false << 0 << -1 << true << QStringList{} << "" << QList<Entry>{question, none};
    }

    // scriptAnswers supplies the answer to the confirmation question. The combo index maps to the
    // GRUPA code as index + 1, because the dictionary lists groups 1 and 2 in that order. The
    // period 2 row must survive every case.
    void deletingAComponent()
    {
        QFETCH(bool, components);
        QFETCH(int, group);
        QFETCH(int, row);
        QFETCH(bool, answer);
        QFETCH(QStringList, left);
        QFETCH(QString, total);
        QFETCH(QList<Entry>, messages);
        Host h(components ? QString::fromUtf8(Components) : QString());
        h.chooseGroup(group);
        auto *grid = h.control<QTableView>(QStringLiteral("JvDBGrid1"));
        if (row >= 0)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 0)).center());
        h.messages.scriptAnswers({answer});
        QTest::mouseClick(h.control<QPushButton>(QStringLiteral("bb_uskl")), Qt::LeftButton);
        QCOMPARE(h.messages.entries(), messages);
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid1"), 2), left);
        QCOMPARE(
            h.committed(QStringLiteral("select ID_SKL from KAPITAL_FUND where ID_OK = 1 and GRUPA = %1 order by ID_SKL")
                            .arg(group + 1)),
            left);
        QCOMPARE(h.total(), total);
        if (components)
            QCOMPARE(h.committed(QStringLiteral("select ID_SKL from KAPITAL_FUND where ID_OK = 2")), QStringList{"4"});
    }

    // Column 1 is edited through a NumericEdit and column 3 through a plain line edit. "stored" is
    // the committed WARTOSC|SZCZEGOLY of row 1. For example: 2500.75 + 100.25 = 2601.00, an empty
    // value gives 0 + 100.25, and 14 typed digits keep 1234567890123, giving 1234567890123 +
    // 100.25 = 1234567890223.25.
    void gridEditsAreCommittedAtOnce_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("total");
        QTest::newRow("value") << 1 << "2500,75"
                               << "2500.75|" << QStringLiteral("2") + Nbsp + "500,75"
                               << "2601,00";
        QTest::newRow("empty value is 0") << 1 << ""
                                          << "0.00|"
                                          << "0,00"
                                          << "100,25";
        // A large fund's capital: values up to 13 whole digits, a 14th refused as typed.
        QTest::newRow("58 mln zł") << 1 << "58000000,00"
                                   << "58000000.00|" << QStringLiteral("58") + Nbsp + "000" + Nbsp + "000,00"
                                   << "58000100,25";
        QTest::newRow("14 digits") << 1 << "12345678901234"
                                   << "1234567890123.00|"
                                   << QStringLiteral("1") + Nbsp + "234" + Nbsp + "567" + Nbsp + "890" + Nbsp + "123,00"
                                   << "1234567890223,25";
        QTest::newRow("details") << 3 << "nowy opis"
                                 << "1234567.50|nowy opis"
                                 << "nowy opis"
                                 << "1234667,75";
    }

    // F2 opens the editor on the current cell, and the editor is found as the focus widget. The
    // value column must use a NumericEdit, and the details column must not. The stored row is read
    // through another attachment, so the grid edit alone must commit it, with no separate save.
    void gridEditsAreCommittedAtOnce()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, total);
        Host h(QString::fromUtf8(Components));
        h.chooseGroup(0);
        auto *grid = h.control<QTableView>(QStringLiteral("JvDBGrid1"));
        const QModelIndex cell = grid->model()->index(0, column);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(qobject_cast<pages::NumericEdit *>(editor) != nullptr, column == 1);
        retype(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes the edit back from its editor in the next turn of the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(h.committed(QStringLiteral(
                     "select cast(WARTOSC as varchar(20)), SZCZEGOLY from KAPITAL_FUND where ID_SKL = 1")),
                 QStringList{stored});
        QCOMPARE(cell.data().toString(), shown);
        QCOMPARE(h.total(), total);
        QCOMPARE(h.messages.entries(), QList<Entry>{});
    }

    // Entering the page recomputes the total from the database. The update goes through the page's
    // own connection, so the page reads it: 1 + 100.25 = 101.25. With the period closed, the
    // second update is not read, and the old total stays.
    void totalOnEnteringThePage()
    {
        Host h(QString::fromUtf8(Components));
        // No group chosen: the total of group code 0, which has none.
        h.page->Ts_kap_pozEnter();
        QCOMPARE(h.total(), QString());
        h.chooseGroup(0);
        db::Query(h.context.connection, QStringLiteral("update KAPITAL_FUND set WARTOSC = 1 where ID_SKL = 1"))
            .execute();
        h.page->Ts_kap_pozEnter();
        QCOMPARE(h.total(), QStringLiteral("101,25"));
        // Without an open period the page reads nothing.
        h.context.openPeriod.isOpen = false;
        db::Query(h.context.connection, QStringLiteral("update KAPITAL_FUND set WARTOSC = 2 where ID_SKL = 1"))
            .execute();
        h.page->Ts_kap_pozEnter();
        QCOMPARE(h.total(), QStringLiteral("101,25"));
    }

    // Each stored entry is NAZWA|KWOTA of the period 1 sources with ZRODLO 1, in key order. Saving
    // an edit replaces the existing row. Saving an add appends a row. Every other way out leaves
    // only the seeded row.
    void addingAndEditingSources_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("stored");
        const QString kept = QStringLiteral("Zysk za rok|2500,5");
        QTest::newRow("add, Zapisz") << false << "Zapisz" << QStringList{kept, "Pożyczka z banku|1234,56"};
        QTest::newRow("add, Anuluj") << false << "Anuluj" << QStringList{kept};
        QTest::newRow("add, Esc") << false << "Esc" << QStringList{kept};
        QTest::newRow("add, closed") << false << "close" << QStringList{kept};
        QTest::newRow("edit, Zapisz") << true << "Zapisz" << QStringList{"Pożyczka z banku|1234,56"};
        QTest::newRow("edit, Anuluj") << true << "Anuluj" << QStringList{kept};
    }
    // The name takes no more than the column holds, so that the save cannot fail on it.
    void aSourceNameTakesAHundredCharacters()
    {
        // The 120 characters are plain ASCII, so they are typed key by key, and only the first 100
        // are stored after the seeded row.
        Host h(QString::fromUtf8(Sources));
        const QString typed = QString(120, u'x');
        const bool shown = withSourceDialog(
            [&] { QTest::mouseClick(h.control<QPushButton>(QStringLiteral("bb_Dzrod")), Qt::LeftButton); },
            [&](pages::CapitalSourceDialog *d) {
                retype(childOf<QLineEdit>(d, "Nazwa"), typed);
                QTest::mouseClick(childOf<QPushButton>(d, "Zapisz"), Qt::LeftButton);
            });
        QVERIFY(shown);
        QCOMPARE(h.committed(QStringLiteral("select NAZWA from DANE_KAP where ZRODLO = 1 and ID_OK = 1 order by ID")),
                 (QStringList{"Zysk za rok", typed.left(100)}));
        QCOMPARE(h.messages.entries(), QList<Entry>{});
    }

    // The hidden column 0 keeps the row's key out of sight. A double click on a name opens the
    // edit dialog, while bb_Dzrod opens the add dialog. The act callback records the title and the
    // initial fields before retyping them. Each committed row must carry ZRODLO 1, period 1 and
    // WPROWADZIL 1.
    void addingAndEditingSources()
    {
        QFETCH(bool, editing);
        QFETCH(QString, how);
        QFETCH(QStringList, stored);
        Host h(QString::fromUtf8(Sources));
        auto *grid = h.control<QTableView>(QStringLiteral("JvDBGrid2"));
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid2"), 1), QStringList{"Zysk za rok"});
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid2"), 2), QStringList{QStringLiteral("2") + Nbsp + "500,50"});
        QVERIFY(grid->isColumnHidden(0));

        QString title, name, amount;
        const bool shown = withSourceDialog(
            [&] {
                if (editing)
                    doubleClick(grid, grid->visualRect(grid->model()->index(0, 1)).center());
                else
                    QTest::mouseClick(h.control<QPushButton>(QStringLiteral("bb_Dzrod")), Qt::LeftButton);
            },
            [&](pages::CapitalSourceDialog *d) {
                title = d->windowTitle();
                name = childOf<QLineEdit>(d, "Nazwa")->text();
                amount = childOf<QLineEdit>(d, "Kwota")->text();
                // The source dialog must open at exactly 410 by 244.
                QCOMPARE(d->size(), QSize(410, 244));
                retype(childOf<QLineEdit>(d, "Nazwa"), QStringLiteral("Pożyczka z banku"));
                retype(childOf<QLineEdit>(d, "Kwota"), QStringLiteral("1234,56"));
                if (how == u"Esc")
                    QTest::keyClick(childOf<QLineEdit>(d, "Nazwa"), Qt::Key_Escape);
                else if (how == u"close")
                    d->close();
                else
                    QTest::mouseClick(childOf<QPushButton>(d, qPrintable(how)), Qt::LeftButton);
            });
        QVERIFY(shown);
        QCOMPARE(title, editing ? QStringLiteral("Edycja źródła") : QStringLiteral("Dodawanie źródła"));
        QCOMPARE(name, editing ? QStringLiteral("Zysk za rok") : QString());
        QCOMPARE(amount, editing ? QStringLiteral("2500,50") : QStringLiteral("0,00"));
        QStringList committedSources;
        for (const QString &row :
             h.committed(QStringLiteral("select NAZWA, KWOTA, ZRODLO, ID_OK, WPROWADZIL from DANE_KAP "
                                        "where ZRODLO = 1 and ID_OK = 1 order by ID"))) {
            QCOMPARE(row.section(u'|', 2), QStringLiteral("1|1|1"));
            committedSources << row.section(u'|', 0, 1);
        }
        QCOMPARE(committedSources, stored);
        QStringList gridNames;
        for (const QString &s : stored)
            gridNames << s.section(u'|', 0, 0);
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid2"), 1), gridNames);
        // The capital change and the other period's source are not touched.
        QCOMPARE(h.committed(QStringLiteral("select NAZWA from DANE_KAP where ZRODLO = 0 or ID_OK = 2 order by ID")),
                 (QStringList{"Wzrost", "Inny okres"}));
        QCOMPARE(h.messages.entries(), QList<Entry>{});
    }

    // The only source row is current, so the delete button removes it without a question. The
    // capital change and the other period's source remain.
    void deletingASourceAsksNothing()
    {
        Host h(QString::fromUtf8(Sources));
        QTest::mouseClick(h.control<QPushButton>(QStringLiteral("bb_Uzrod")), Qt::LeftButton);
        QCOMPARE(h.messages.entries(), QList<Entry>{});
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid2"), 1), QStringList{});
        QCOMPARE(h.committed(QStringLiteral("select NAZWA from DANE_KAP order by ID")),
                 (QStringList{"Wzrost", "Inny okres"}));
    }

    void anEmptySourceListOffersNothing()
    {
        // A double click on the empty grid, a direct call to the double-click handler and the
        // delete button must each do nothing. The act callback rejects any dialog that appears, so
        // the trigger returns even if one does.
        Host h;
        auto *grid = h.control<QTableView>(QStringLiteral("JvDBGrid2"));
        const bool shown = withSourceDialog(
            [&] {
                doubleClick(grid, QPoint(20, 10));
                h.page->JvDBGrid2DblClick();
                QTest::mouseClick(h.control<QPushButton>(QStringLiteral("bb_Uzrod")), Qt::LeftButton);
            },
            [](pages::CapitalSourceDialog *d) { d->reject(); });
        QVERIFY(!shown);
        QCOMPARE(h.messages.entries(), QList<Entry>{});
        QCOMPARE(h.committed(QStringLiteral("select count(*) from DANE_KAP")), QStringList{"0"});
    }

    void aRejectedSourceShowsTheDatabasesReason()
    {
        Host h;
        // A database exception raised by a before-insert trigger makes every DANE_KAP insert fail.
        // Each statement is committed with retaining, so it takes effect while the connection
        // stays open.
        for (const char *sql :
             {"create exception e_refused 'Zapis odrzucony'",
              "create trigger t_refuse for DANE_KAP before insert as begin exception e_refused; end"}) {
            h.context.connection.executeImmediate(QString::fromLatin1(sql));
            h.context.connection.commitRetaining();
        }
        const bool shown = withSourceDialog([&] { h.page->bb_DzrodClick(); },
                                            [](pages::CapitalSourceDialog *d) {
                                                retype(childOf<QLineEdit>(d, "Nazwa"), QStringLiteral("Dotacja"));
                                                QTest::mouseClick(childOf<QPushButton>(d, "Zapisz"), Qt::LeftButton);
                                            });
        QVERIFY(shown);
        // Exactly one error message is expected, and it must carry the database's own text. The
        // failed insert must leave nothing committed.
        QCOMPARE(h.messages.entries().size(), 1);
        QCOMPARE(h.messages.entries().first().kind, Kind::Error);
        QVERIFY2(h.messages.entries().first().text.contains(QStringLiteral("Zapis odrzucony")),
                 qPrintable(h.messages.entries().first().text));
        QCOMPARE(h.committed(QStringLiteral("select count(*) from DANE_KAP")), QStringList{"0"});
    }

    void aBusyDatabaseRefusesThePagesWork()
    {
        // Holding the reporting gate plays the start-up task described for Context. Choosing a
        // group then loads nothing and leaves the add button disabled. The group choice and the
        // delete-source click each produce one refusal, and all three sources stay in the table.
        Host h(QString::fromUtf8(Components) + QString::fromUtf8(Sources));
        h.context.dm.reportingGate.acquire();
        h.chooseGroup(0);
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid1"), 0), QStringList{});
        QVERIFY(!h.control<QPushButton>(QStringLiteral("bb_dskl"))->isEnabled());
        QTest::mouseClick(h.control<QPushButton>(QStringLiteral("bb_Uzrod")), Qt::LeftButton);
        const Entry refusal{Kind::Warning, QStringLiteral("Chwileczkę"),
                            QStringLiteral("Program kończy uruchamianie i korzysta jeszcze z bazy danych.\r"
                                           "Spróbuj ponownie za chwilę.")};
        QCOMPARE(h.messages.entries(), (QList<Entry>{refusal, refusal}));
        QCOMPARE(h.committed(QStringLiteral("select count(*) from DANE_KAP")), QStringList{"3"});
        // After release, no command may still be running and the gate must be free, so the refused
        // work kept no hold on it.
        h.context.dm.reportingGate.release();
        QVERIFY(!h.context.commands.isRunning());
        QVERIFY(h.context.dm.reportingGate.tryAcquire());
        h.context.dm.reportingGate.release();
    }

    void sameNamesTakeThePickedEntry()
    {
        // Two groups named alike, and two components of one name in the second.
        Host h(QStringLiteral("insert into SLOWNIKI values ('Dotacje', 3, 0, 0);\n"
                              "insert into SLOWNIKI values ('Dotacja', 40, 3, 1);\n"
                              "insert into SLOWNIKI values ('Dotacja', 41, 3, 3);\n"));
        // Index 2 is the third group, code 3. Item 2 of its components is code 41, the free-text
        // kind, so the details field appears and the stored row carries 41, 3, 3. This shows the
        // choice follows the picked position and not a name lookup.
        h.chooseGroup(2);
        QCOMPARE(itemsOf(h.dialogControl<QComboBox>(QStringLiteral("cb_skl"))),
                 (QStringList{"", "Dotacja", "Dotacja"}));
        h.page->bb_dsklClick();
        h.choose(h.dialogControl<QComboBox>(QStringLiteral("cb_skl")), 2);
        QVERIFY(!h.dialogControl<QWidget>(QStringLiteral("e_uw"))->isHidden());
        retype(h.dialogControl<QLineEdit>(QStringLiteral("e_uw")), QStringLiteral("druga"));
        QTest::mouseClick(h.dialogControl<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(h.committed(QStringLiteral("select NAZWA_R, GRUPA, RODZAJ, SZCZEGOLY from KAPITAL_FUND")),
                 QStringList{"41|3|3|druga"});
        QCOMPARE(h.gridColumn(QStringLiteral("JvDBGrid1"), 0), QStringList{"Dotacja"});
    }

    void moreThanAHundredComponents()
    {
        // The execute block adds 150 components, codes 1000 to 1149, under group 2 with kind 1.
        // Changing the terminator lets the block's inner semicolons pass through the script as one
        // statement.
        Host h(QStringLiteral("set term ^ ;\n"
                              "execute block as declare i int = 0; begin\n"
                              "  while (i < 150) do begin\n"
                              "    insert into SLOWNIKI values ('Składnik ' || :i, 1000 + :i, 2, 1);\n"
                              "    i = i + 1;\n"
                              "  end\n"
                              "end^\n"
                              "set term ; ^\n"));
        // Group 2 then holds "Dotacja UE" plus the 150 new components, 151 in all. The box holds
        // 152 items with the blank one, and its last index, 151, is "Składnik 149" with code 1149.
        h.chooseGroup(1);
        QCOMPARE(h.page->groupComponents().size(), 151);
        const QStringList offered = itemsOf(h.dialogControl<QComboBox>(QStringLiteral("cb_skl")));
        QCOMPARE(offered.size(), 152);
        QCOMPARE(offered.last(), QStringLiteral("Składnik 149"));
        h.page->bb_dsklClick();
        h.choose(h.dialogControl<QComboBox>(QStringLiteral("cb_skl")), 151);
        QTest::mouseClick(h.dialogControl<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(h.committed(QStringLiteral("select SKLADNIK, NAZWA_R from KAPITAL_FUND")),
                 QStringList{"Składnik 149|1149"});
    }
};

// Creates the application object the widgets need and runs each private slot, once per data row
// where a _data slot exists. The moc include supplies the Q_OBJECT code for a class defined in
// this .cpp file.
QTEST_MAIN(TestCapital)
#include "tst_capital.moc"
