/*
 * Gives the command-line commands their shared steps: printing, usage errors, finding TV.ini and
 * connecting the databases through the start-up task, with a sink that drops the window's caption
 * and buttons. withWorkflow builds the data module, page model, view and period workflow on its
 * own stack, runs the caller's work and turns its result or an exception into an exit status.
 * withOpenedPeriod wraps that work so that the period is opened first. AutomaticBackups sets a
 * file-scope policy for as long as it lives, and withWorkflow reads that policy when it builds the
 * workflow, so the object must exist before withWorkflow is called.
 */
#include "commandsupport.h"

#include "commandline.h"
#include "common/apppaths.h"
#include "common/messages.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "workflow/backupworkflow.h"
#include "workflow/periodworkflow.h"
#include "workflow/startuptask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace command {

namespace {
// The window's caption and buttons have no place on the command line.
class NoWindow : public StartupSink
{
public:
    void appendCaption(const QString &) override {}
    void setPeriodButtons(bool, bool) override {}
};
} // namespace

void print(const QString &text)
{
    // Qt::endl flushes the stream, so each line reaches standard output at once, even when the
    // process exits right after.
    QTextStream(stdout) << text << Qt::endl;
}

int usageError(const QString &reason)
{
    QTextStream err(stderr);
    // A reason of several lines is written as the window's message boxes show it.
    err << QString(reason).replace(u'\r', u'\n') << Qt::endl << usageText() << Qt::endl;
    return 2;
}

bool settingsFound(Messages &messages)
{
    if (QFileInfo::exists(AppPaths::settingsFile()))
        return true;
    // The data folder is the home only when the executable's folder held no TV.ini.
    QStringList looked{QDir::toNativeSeparators(AppPaths::home())};
    if (QDir(AppPaths::home()) == QDir(AppPaths::dataFolder()))
        looked.prepend(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    messages.showError(QStringLiteral("Nie znaleziono pliku ustawień TV.ini (szukano w: %1).\r"
                                      "Uruchom program bez polecenia, aby zapisać ustawienia w oknie \"%2\", "
                                      "albo wskaż opcją --home katalog z plikiem TV.ini.")
                           .arg(looked.join(QStringLiteral(", ")), QStringLiteral("Ustawienia programu")),
                       applicationTitle());
    return false;
}

bool connectDatabases(store::DataModule &dm, Messages &messages)
{
    if (!settingsFound(messages))
        return false;
    NoWindow sink;
    StartupTask(dm, messages, sink).connectDatabases();
    // Failure is read from dm.KsuFailed after the task has run, and the task has already shown its
    // own messages by then.
    return !dm.KsuFailed;
}

bool connectReportingDatabase(store::DataModule &dm, Messages &messages)
{
    if (!settingsFound(messages))
        return false;
    NoWindow sink;
    StartupTask(dm, messages, sink).connectReportingDatabase();
    return !dm.KsuFailed;
}

backup::WithoutBackup takeBackupOption(QStringList &args)
{
    // removeAll drops every copy of the option, so it may stand anywhere among the arguments and
    // may be repeated.
    return args.removeAll(QStringLiteral("--bez-kopii")) > 0 ? backup::WithoutBackup::Skip
                                                             : backup::WithoutBackup::Refuse;
}

namespace {
// The policy of the command's AutomaticBackups, if it has one.
std::optional<backup::WithoutBackup> &automaticBackups()
{
    // The policy is a function-local static that starts empty, so workflows make no backup until
    // an AutomaticBackups sets it.
    static std::optional<backup::WithoutBackup> policy;
    return policy;
}
} // namespace

AutomaticBackups::AutomaticBackups(backup::WithoutBackup withoutBackup)
{
    automaticBackups() = withoutBackup;
}

AutomaticBackups::~AutomaticBackups()
{
    automaticBackups().reset();
}

int withWorkflow(Messages &messages, const PeriodWork &work)
{
    store::DataModule dm;
    if (!connectDatabases(dm, messages))
        return 1;
    store::PageModel model;
    PeriodView view;
    PeriodWorkflow workflow(dm, model, messages, view);
    std::optional<backup::AutomaticBackup> automatic;
    // The automatic backup is built only when a policy is set. It is a local of this call, so it
    // stays alive while work runs through the workflow's pointer to it.
    if (automaticBackups()) {
        automatic.emplace(dm.KSU, messages, *automaticBackups());
        workflow.setAutomaticBackup(&*automatic);
    }
    workflow.commands().stopOnLostConnection();
    try {
        if (!work(dm, workflow, model))
            return 1;
    } catch (const std::exception &e) {
        showFailure(messages, e);
        return 1;
    }
    return 0;
}

int withOpenedPeriod(const QStringList &args, Messages &messages, const PeriodWork &work)
{
    return withWorkflow(messages, [&](store::DataModule &dm, PeriodWorkflow &workflow, store::PageModel &model) {
        // value() yields an empty string for a missing argument, which leaves the checking and
        // refusing to openPeriod. Because && short-circuits, work runs only when the period
        // opened.
        return workflow.openPeriod({args.value(0), args.value(1), args.value(2), args.value(3)})
               && work(dm, workflow, model);
    });
}

} // namespace command
