/*
 * Parses the process arguments and dispatches the command-line commands. CommandLine::parse takes
 * --home, --help and --version only before the first word and gathers the rest; runCommand reports
 * a usage error, prints help or the version, or looks the first word up in the Commands table and
 * calls its function with the remaining words. usageText is built from the same table, so the help
 * lists exactly the commands that dispatch accepts. Each command checks its own arguments, often
 * removing its options with removeAll first, and returns the exit status; several pass Messages
 * subclasses that answer questions without a window.
 */
#include "commandline.h"

#include "cli/backupcommands.h"
#include "cli/checkcommand.h"
#include "cli/commandsupport.h"
#include "cli/contractscommand.h"
#include "cli/dictionarycommand.h"
#include "cli/outputcommands.h"
#include "cli/updatecommands.h"
#include "common/apppaths.h"
#include "common/inifile.h"
#include "common/messages.h"
#include "db/error.h"
#include "import/importcontext.h"
#include "import/versioncheck.h"
#include "reports/reportrenderer.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "store/schema.h"
#include "workflow/databasechecks.h"
#include "workflow/periodworkflow.h"
#include "workflow/startuptask.h"
#include "workflow/unlock.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

using command::print;
using command::usageError;

// The window's caption, kept for printing.
class CaptionSink : public StartupSink
{
public:
    // The caption starts from this text, and the startup task appends what it finds to it, so that
    // check-lokra can print it.
    QString caption = QStringLiteral("Opis Struktur danych");
    void appendCaption(const QString &suffix) override { caption += suffix; }
    // The command line has no period buttons, so this call is ignored.
    void setPeriodButtons(bool, bool) override {}
};

int createDatabase(const QStringList &args, Messages &messages)
{
    // Exactly one path is accepted, and a path of only spaces counts as missing.
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        return usageError(QStringLiteral("create-database wymaga jednej ścieżki pliku bazy danych."));
    // With a Host in TV.ini the server creates the database, as TV.ini's user.
    const IniFile ini = IniFile::read(AppPaths::settingsFile());
    const QString section = QStringLiteral("Settings");
    // An empty Host, after trimming, means a local database file; the user and password are passed
    // only for a server to use.
    const QString host = ini.value(section, QStringLiteral("Host"), QString()).trimmed();
    try {
        store::createReportingDatabase(args.first(), host, ini.value(section, QStringLiteral("user"), QString()),
                                       ini.value(section, QStringLiteral("password"), QString()));
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return 1;
    }
    // With a server, the message names the database as host:path.
    messages.showInformation(QStringLiteral("Utworzono pustą bazę danych ")
                                 + (host.isEmpty() ? args.first() : host + u':' + args.first()),
                             applicationTitle());
    return 0;
}

int checkLokra(const QStringList &args, Messages &messages)
{
    if (!args.isEmpty())
        return usageError(QStringLiteral("check-lokra nie przyjmuje argumentów."));
    if (!command::settingsFound(messages))
        return 1;
    store::DataModule dm;
    CaptionSink sink;
    StartupTask task(dm, messages, sink);
    // Connection failures are recorded in dm's flags rather than returned, so the caption is
    // printed whatever happened.
    task.connectDatabases();
    print(sink.caption);
    // Only dm.LokraFailed stops here; a failed dm.KSU still lets the other database be checked,
    // and then makes the exit status 1.
    if (dm.LokraFailed)
        return 1;
    QString version;
    QStringList missing;
    try {
        CheckLoanSystemVersion(dm.LOKRA, messages);
        version = import::readLokraVersion(dm.LOKRA);
        missing = import::missingLokraColumns(dm.LOKRA);
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return 1;
    }
    // What was checked, for a reader who sees no window caption.
    if (!dm.KsuFailed)
        print(QStringLiteral("Baza danych programu Tervala: połączono (%1)").arg(dm.KSU.databaseName()));
    print(QStringLiteral("Baza danych programu Lokra: połączono (%1)").arg(dm.LOKRA.databaseName()));
    // Only the verdict Recent counts as sufficient; the version is printed either way and does not
    // change the exit status.
    const bool recent = import::judgeLokraVersion(version) == import::LokraVersionVerdict::Recent;
    print(QStringLiteral("Wersja programu Lokra: %1 – %2 (wymagana co najmniej 4.16P)")
              .arg(version, recent ? QStringLiteral("wystarczająca") : QStringLiteral("za stara")));
    // Missing columns make the command fail even when the version is recent.
    if (!missing.isEmpty()) {
        messages.showError(QStringLiteral("W bazie danych programu Lokra brak kolumn, których potrzebuje import: %1.\r"
                                          "Uruchom „Instalacja wersji” (tervala upgrade-schema) jako właściciel bazy "
                                          "programu Lokra albo SYSDBA.")
                               .arg(missing.join(QStringLiteral(", "))),
                           QStringLiteral("Błąd!"));
        return 1;
    }
    return dm.KsuFailed ? 1 : 0;
}

// The command line's answers, counting the questions answered No.
class CountingMessages : public ConsoleMessages
{
public:
    using ConsoleMessages::ConsoleMessages;
    // The answers come from ConsoleMessages; declined counts the No answers so the caller can tell
    // a refused question from another failure.
    bool askYesNo(const QString &text, const QString &caption) override
    {
        const bool yes = ConsoleMessages::askYesNo(text, caption);
        declined += yes ? 0 : 1;
        return yes;
    }
    int declined = 0;
};

int openPeriod(const QStringList &args, Messages &messages)
{
    if (args.size() != 4)
        return usageError(QStringLiteral("open wymaga czterech argumentów: MC RRRR MC RRRR."));
    return command::withOpenedPeriod(
        args, messages, [](store::DataModule &, PeriodWorkflow &, store::PageModel &model) {
            // The controls of the four pages are printed in this order, each as name=shown text.
            const QStringList controls = store::PageModel::institutionControls() + store::PageModel::ruleControls()
                                         + store::PageModel::statisticsControls()
                                         + store::PageModel::activeLostControls();
            for (const QString &control : controls)
                print(control + u'=' + model.shownText(control));
            return true;
        });
}

// The command line's side of an import: no progress bar, and no preview of the
// error report (the import saves it as a PDF, and its closing message says where).
class ConsoleImportOutput : public import::ImportOutput
{
public:
    void setProgress(int) override {}
    void showErrorReport(const reports::ReportSheet &) override {}
};

int importPeriod(const QStringList &arguments, Messages &)
{
    QStringList args = arguments;
    const bool overwrite = args.removeAll(QStringLiteral("--overwrite")) > 0;
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    // The backup option is taken out before the argument count is checked, since it is not one of
    // the four period words.
    const command::AutomaticBackups backups(command::takeBackupOption(args));
    if (args.size() != 4)
        return usageError(QStringLiteral(
            "import wymaga czterech argumentów: MC RRRR MC RRRR [--overwrite] [--force] [--bez-kopii]."));
    // --overwrite is passed on to the messages that answer the import's question; declined then
    // tells whether the answer was No.
    CountingMessages messages(overwrite);
    bool reportsSaved = true;
    const int status =
        command::withWorkflow(messages, [&](store::DataModule &, PeriodWorkflow &workflow, store::PageModel &) {
            // --force lets the import replace existing files; without it they are refused.
            workflow.setReplaceFiles(force ? output::Replace::Force : output::Replace::Refuse);
            ConsoleImportOutput output;
            const store::PeriodChoice choice{args[0], args[1], args[2], args[3]};
            if (!workflow.importPeriod(choice, output)) {
                // The only question of the import: may a period imported before be replaced?
                if (messages.declined > 0)
                    print(QStringLiteral(
                        "Okres pozostał bez zmian. Aby zaimportować go ponownie, dodaj opcję --overwrite: strony "
                        "„Dane zbiorcze” i „Aktywne i stracone pożyczki” zostaną zaimportowane na nowo, a „Dane "
                        "Funduszu”, „Kapitał pożyczkowy” i „Zasady gospodarowania” pozostaną bez zmian."));
                return false;
            }
            reportsSaved = workflow.lastImportReportsSaved();
            return true;
        });
    // An import that finished but could not save its reports returns DoneButFileNotSaved instead
    // of 0.
    return status == 0 && !reportsSaved ? command::DoneButFileNotSaved : status;
}

// Deleting cannot be undone: without --yes the question is answered No.
int deletePeriod(const QStringList &arguments, Messages &)
{
    QStringList args = arguments;
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    const command::AutomaticBackups backups(command::takeBackupOption(args));
    if (args.size() != 4)
        return usageError(
            QStringLiteral("delete-period wymaga czterech argumentów: MC RRRR MC RRRR [--yes] [--bez-kopii]."));
    // --yes goes to the messages, so without it the confirmation is answered No.
    ConsoleMessages messages(yes);
    return command::withWorkflow(messages, [&](store::DataModule &, PeriodWorkflow &workflow, store::PageModel &) {
        if (workflow.deletePeriod({args[0], args[1], args[2], args[3]}))
            return true;
        // The hint is printed only without --yes; a failure with --yes returns 1 without it.
        if (!yes)
            print(QStringLiteral("Nic nie usunięto: usunięcie okresu potwierdza opcja --yes."));
        return false;
    });
}

// Ending another user's work cannot be undone: without --yes the question is answered No.
int unlock(const QStringList &arguments, Messages &)
{
    QStringList args = arguments;
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    if (!args.isEmpty())
        return usageError(QStringLiteral("unlock przyjmuje tylko opcję --yes."));
    ConsoleMessages messages(yes);
    store::DataModule dm;
    if (!command::connectReportingDatabase(dm, messages))
        return 1;
    try {
        // True means the lock was released and gives 0; false falls through to the hint and to 1.
        if (unlockDatabase(dm.KSU, messages))
            return 0;
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return 1;
    }
    if (!yes)
        print(QStringLiteral("Blokady nie zwolniono: zakończenie cudzych połączeń potwierdza opcja --yes."));
    return 1;
}

// One row per command: its name, its arguments, what it does on one line, and
// the function that runs it.
struct Command
{
    const char *name;
    const char *arguments;
    const char *description;
    int (*run)(const QStringList &args, Messages &messages);
};

int noArguments(const QString &command)
{
    return usageError(command + QStringLiteral(" nie przyjmuje argumentów."));
}

// The order here is the order of the help text; names are matched exactly and case-sensitively by
// runCommand. Lambdas adapt functions with other signatures or their own argument checks, and
// since they capture nothing they convert to the run pointer.
const Command Commands[] = {
    {"create-database", "PLIK", "tworzy pustą bazę danych sprawozdań", createDatabase},
    {"check-lokra", "", "łączy obie bazy i sprawdza wersję programu Lokra", checkLokra},
    {"open", "MC RRRR MC RRRR", "otwiera okres jak „Edycja okresu” i wypisuje pola stron", openPeriod},
    {"import", "MC RRRR MC RRRR [--overwrite] [--force] [--bez-kopii]",
     "importuje okres z bazy Lokra jak „Zaimportuj dane” (--overwrite: przykrywa okres zaimportowany wcześniej, "
     "po automatycznej kopii zapasowej bazy)",
     importPeriod},
    {"xml", "MC RRRR MC RRRR [--force]", "otwiera okres i zapisuje Eksport/plik.xml jak „Zapisz do pliku”",
     [](const QStringList &args, Messages &messages) { return runXml(args, messages); }},
    {"summary", "MC RRRR MC RRRR PLIK.pdf [--force]",
     "otwiera okres i zapisuje wydruk danych („Drukuj dane”) do pliku PDF",
     [](const QStringList &args, Messages &messages) { return runSummary(args, messages); }},
    {"delete-period", "MC RRRR MC RRRR [--yes] [--bez-kopii]",
     "usuwa okres ze wszystkimi jego danymi jak „Usuń okres”, po automatycznej kopii zapasowej bazy (bez --yes "
     "niczego nie usuwa)",
     deletePeriod},
    {"unlock", "[--yes]",
     "kończy połączenia użytkownika, którego import, usuwanie okresu albo uaktualnienie trzyma blokadę, jak "
     "„Zwolnij blokadę” (właściciel bazy albo SYSDBA; bez --yes niczego nie kończy)",
     unlock},
    {"load-dictionary", "PLIK [--bez-kopii]",
     "wczytuje słownik składników z pliku jak „Wczytanie słownika składników”, po automatycznej kopii zapasowej bazy",
     [](const QStringList &arguments, Messages &messages) {
         QStringList args = arguments;
         // --bez-kopii is removed before counting, so "load-dictionary plik --bez-kopii" still has
         // one path.
         const backup::WithoutBackup withoutBackup = command::takeBackupOption(args);
         if (args.size() != 1)
             return usageError(QStringLiteral("load-dictionary wymaga jednej ścieżki pliku słownika."));
         return runLoadDictionary(args.first(), messages, withoutBackup);
     }},
    {"check-updates", "", "sprawdza na serwerze aktualizacji wersję programu i słownik",
     [](const QStringList &args, Messages &messages) {
         // Any argument is a usage error; otherwise the update check runs.
         return args.isEmpty() ? runCheckUpdates(messages) : noArguments(QStringLiteral("check-updates"));
     }},
    {"upgrade-schema", "[--bez-kopii]",
     "uaktualnia schemat obu baz danych jak „Instalacja wersji”, po automatycznej kopii zapasowej bazy sprawozdań",
     [](const QStringList &arguments, Messages &messages) {
         QStringList args = arguments;
         const backup::WithoutBackup withoutBackup = command::takeBackupOption(args);
         // Only --bez-kopii may be given; any other word left in args is a usage error.
         return args.isEmpty() ? runUpgradeSchema(messages, withoutBackup)
                               : noArguments(QStringLiteral("upgrade-schema"));
     }},
    {"check", "MC RRRR MC RRRR",
     "otwiera okres i wypisuje wyniki kontroli danych jak „Kontrola danych” (kod wyjścia 1, gdy jest błąd)", runCheck},
    {"validate-xml", "PLIK", "sprawdza plik XML sprawozdania ze schematem tervala-report.xsd",
     [](const QStringList &args, Messages &) { return runValidateXml(args); }},
    {"history", "[KOLUMNA ...]",
     "wypisuje wielkości wszystkich okresów jako CSV („Porównanie okresów”); bez kolumn: wszystkie kolumny tabel "
     "POZYCZKI i AKT_STR",
     runHistory},
    {"contracts", "MC RRRR MC RRRR KOLUMNA",
     "wypisuje jako CSV umowy, z których import złożył wielkość kolumny (umowa;klient;liczona;kwota)", runContracts},
    {"chart", "KOLUMNA PLIK.png|PLIK.pdf|PLIK.svg [--size SZERxWYS] [--force]",
     "zapisuje wykres liniowy wielkości we wszystkich okresach (obraz PNG lub SVG, strona PDF)",
     [](const QStringList &args, Messages &messages) { return runChart(args, messages); }},
    {"backup", "[PLIK] | --verify PLIK",
     "zapisuje kopię zapasową bazy danych sprawozdań (bez pliku: w folderze Kopie, nazwaną datą i godziną; przy "
     "serwerze zapisuje ją serwer); --verify sprawdza kopię, odtwarzając ją do pliku tymczasowego",
     runBackup},
    {"restore", "PLIK NOWA_BAZA",
     "odtwarza bazę danych sprawozdań z kopii do nowego pliku (nigdy w miejsce istniejącego) i wypisuje jej okresy",
     runRestore},
};

} // namespace

QString usageText()
{
    QString text = QStringLiteral("Użycie: tervala [--home KATALOG] [POLECENIE ...]\n"
                                  "       tervala --help | --version\n"
                                  "Bez polecenia uruchamia okno programu. Polecenia:\n");
    for (const Command &c : Commands) {
        // trimmed() drops the trailing space when a command takes no arguments, so "check-lokra "
        // becomes "check-lokra".
        const QString synopsis = QString::fromUtf8(c.name) + u' ' + QString::fromUtf8(c.arguments);
        text += QStringLiteral("  ") + synopsis.trimmed() + QStringLiteral("\n      ")
                + QString::fromUtf8(c.description) + u'\n';
    }
    text += QStringLiteral("Opcje:\n"
                           "  --home KATALOG   katalog z plikiem TV.ini (bez tej opcji: katalog programu)\n"
                           "  --force          pozwala zastąpić istniejący plik innego rodzaju (nie PDF, nie XML);\n"
                           "                   plików baz danych i TV.ini program nigdy nie zastępuje\n"
                           "  --bez-kopii      import --overwrite, delete-period, load-dictionary i upgrade-schema\n"
                           "                   bez automatycznej kopii zapasowej bazy (bez tej opcji nieudana\n"
                           "                   kopia zatrzymuje polecenie, zanim cokolwiek zmieni)\n"
                           "  --help           wypisuje ten opis\n"
                           "  --version        wypisuje wersję programu");
    return text;
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine cl;
    // Index 0 is the program's own name and is skipped.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Options count only before the first word: in "tervala import --home x", "--home" and "x"
        // are handed to the import as words.
        if (cl.words.isEmpty() && a == QStringLiteral("--home")) {
            if (i + 1 >= arguments.size()) {
                cl.usageError = QStringLiteral("Po --home brakuje katalogu.");
                return cl;
            }
            // The pre-increment consumes the folder, so it is not read again as a word.
            cl.home = arguments[++i];
        } else if (cl.words.isEmpty() && a.startsWith(QStringLiteral("--home="))) {
            // 7 is the length of "--home=", so "--home=C:\dane" gives "C:\dane".
            cl.home = a.mid(7);
        } else if (cl.words.isEmpty() && (a == QStringLiteral("--help") || a == QStringLiteral("-h"))) {
            cl.help = true;
            // Help and version return at once: later words are ignored and --home is not checked.
            return cl;
        } else if (cl.words.isEmpty() && a == QStringLiteral("--version")) {
            cl.version = true;
            return cl;
        } else {
            cl.words << a;
        }
    }
    // A home that is not there would silently become another folder's TV.ini and databases.
    if (!cl.home.isEmpty() && !QFileInfo(cl.home).isDir())
        cl.usageError = QStringLiteral("Katalog podany po --home nie istnieje: %1").arg(cl.home);
    return cl;
}

int runCommand(const CommandLine &commandLine)
{
    // A usage error wins over help and version, and the command is not run.
    if (!commandLine.usageError.isEmpty())
        return usageError(commandLine.usageError);
    if (commandLine.help) {
        print(usageText());
        return 0;
    }
    if (commandLine.version) {
        print(QStringLiteral("tervala ") + applicationTitle());
        return 0;
    }
    ConsoleMessages messages;
    // With no words this is an empty string, which matches no command's name and ends in the
    // unknown-command error.
    const QString command = commandLine.words.value(0);
    for (const Command &c : Commands) {
        if (command == QLatin1String(c.name))
            return c.run(commandLine.words.mid(1), messages);
    }
    return usageError(QStringLiteral("Nieznane polecenie: ") + command);
}
