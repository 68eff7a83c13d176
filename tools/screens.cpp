// tervala-screens HOME OUTDIR [MC RRRR MC RRRR]: the main window of the fund in
// HOME at 1024x768 and 1366x768, every page grabbed as OUTDIR/SIZE-N.png, with
// the period opened when one is given. With a period, the dialogs of a quarter's
// work follow at 1024x768 (OUTDIR/okno-NAME.png): the first start's settings, the
// import's reports, "Kontrola danych", "Pokaż umowy", "Drukuj dane" and "Porównanie
// okresów" with each of its tabs. The import overwrites the period in HOME: give it
// a copy. For looking at the layout on small screens and for the user manual; run
// it under Xvfb or with QT_QPA_PLATFORM=offscreen.
#include "common/apppaths.h"
#include "common/messages.h"
#include "pages/addcomponentdialog.h"
#include "pages/capitalpage.h"
#include "shell/figurecontractsdialog.h"
#include "shell/findingsdialog.h"
#include "shell/mainwindow.h"
#include "shell/setupdialog.h"
#include "store/datamodule.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

void save(QWidget &widget, const QString &file)
{
    QApplication::processEvents();
    widget.grab().save(file);
    QTextStream(stdout) << file << Qt::endl;
}

// Grabs a widget as OUTDIR/okno-NAME.png, and each further tab of its tab widget as okno-NAME-N.png.
void saveWithTabs(QWidget &widget, const QDir &out, const QString &name)
{
    save(widget, out.filePath(QStringLiteral("okno-%1.png").arg(name)));
    auto *tabs = widget.findChild<QTabWidget *>();
    for (int i = 1; tabs && i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        save(widget, out.filePath(QStringLiteral("okno-%1-%2.png").arg(name).arg(i + 1)));
    }
}

// Runs `action`, grabbing each modal dialog it opens (NAME-1, NAME-2, ...) and closing it.
void grabModals(const QDir &out, const QString &name, const std::function<void()> &action)
{
    int count = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch.stop();
        saveWithTabs(*dialog, out, QStringLiteral("%1-%2").arg(name).arg(++count));
        dialog->reject();
        watch.start();
    });
    watch.start(300);
    action();
}

// Chooses the first group of loan capital that has components, so that the page shows some.
void chooseCapitalGroup(MainWindow &window)
{
    auto *page = window.findChild<pages::CapitalPage *>();
    auto *groups = page->findChild<QComboBox *>(QStringLiteral("cb_grupa"));
    auto *components = page->findChild<QAbstractItemView *>(QStringLiteral("JvDBGrid1"));
    for (int i = 0; i < groups->count(); ++i) {
        groups->setCurrentIndex(i);
        page->cb_grupaSelect();
        if (components->model() && components->model()->rowCount() > 0)
            return;
    }
}

// The dialogs of a quarter's work, over the window with the period open.
void grabDialogs(MainWindow &window, const QDir &out)
{
    {
        // The dialog writes nothing unless "Zapisz" is pressed: the path is only shown.
        SetupDialog setup(QStringLiteral("/home/anna/.local/share/tervala/TV.ini"));
        setup.show();
        save(setup, out.filePath(QStringLiteral("okno-ustawienia.png")));
    }
    auto *capital = window.findChild<pages::CapitalPage *>();
    capital->bb_dsklClick();
    if (auto *add = capital->findChild<pages::AddComponentDialog *>()) {
        save(*add, out.filePath(QStringLiteral("okno-skladnik.png")));
        add->hide();
    }
    grabModals(out, QStringLiteral("zrodlo"), [&] { capital->bb_DzrodClick(); });
    grabModals(out, QStringLiteral("import"), [&] { window.bb_zdaneClick(); });
    window.bb_kontrolaClick();
    if (window.findingsDialog())
        save(*window.findingsDialog(), out.filePath(QStringLiteral("okno-kontrola.png")));
    window.setContractsPresenter([&](FigureContractsDialog &dialog) {
        dialog.show();
        QTest::qWait(200);
        saveWithTabs(dialog, out, QStringLiteral("umowy"));
    });
    window.showFigureContracts(QStringLiteral("Jvl_mik"));
    grabModals(out, QStringLiteral("druk"), [&] { window.bb_drukClick(); });
    grabModals(out, QStringLiteral("porownanie"), [&] { window.bb_porownanieClick(); });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 2 && args.size() != 6) {
        QTextStream(stderr) << "Użycie: tervala-screens KATALOG_DOMOWY KATALOG_ZRZUTÓW [MC RRRR MC RRRR]" << Qt::endl;
        return 2;
    }
    AppPaths::setHome(args[0]);
    QDir().mkpath(args[1]);
    const QDir out(args[1]);
    for (const QSize size : {QSize(1024, 768), QSize(1366, 768)}) {
        store::DataModule dm;
        ConsoleMessages messages;
        MainWindow window(dm, &messages);
        QSignalSpy finished(&window, &MainWindow::startupFinished);
        window.resize(size);
        window.show();
        if (!finished.wait(60000))
            return 1;
        if (args.size() == 6) {
            const char *combos[] = {"cb_odmc", "cb_odrok", "cb_domc", "cb_dorok"};
            for (int i = 0; i < 4; ++i)
                window.findChild<QComboBox *>(QString::fromLatin1(combos[i]))->setCurrentText(args[2 + i]);
            window.bb_edycjaClick();
            chooseCapitalGroup(window);
        }
        auto *pages = window.findChild<QTabWidget *>(QStringLiteral("Pc_struktura"));
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            const QString file =
                out.filePath(QStringLiteral("%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(i + 1));
            window.grab().save(file);
            QTextStream(stdout) << file << Qt::endl;
        }
        if (args.size() == 6 && size.width() == 1024)
            grabDialogs(window, out);
        window.finishStartupTask();
        window.hide();
    }
    return 0;
}
