/*
 * Runs the period commands of the main window: opening, deleting, importing and saving a reporting
 * period in the KSU database, and checking it, writing its XML file and building its printed
 * summary. The open period (its identifier, dates and two change stamps, one for the period and
 * one for the data shared by all periods), its capital groups and the page model are shared state
 * that every command reads and replaces. Saving is optimistic: storeOpenPeriod writes under the
 * stamps read at opening, and a change made meanwhile by someone else sends saveOpenPeriod through
 * a reload, a question and a retry. Each output first calls pagesShowStoredPeriod, so that no file
 * is written from pages older than what is stored.
 */
#include "periodworkflow.h"

#include "backupworkflow.h"
#include "common/failures.h"
#include "common/messages.h"
#include "common/offthread.h"
#include "databasechecks.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "import/importcontext.h"
#include "import/importdriver.h"
#include "importquestions.h"
#include "reports/printedsummary.h"
#include "reports/reportrenderer.h"
#include "reports/xmlreport.h"
#include "store/datamodule.h"
#include "store/pagemodel.h"
#include "store/periodstore.h"
#include "store/reportreads.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

using store::findPeriod;
using store::FormatDateYMD;
using store::isValidPeriodChoice;
using store::PeriodBounds;
using store::periodBounds;

namespace {
// A unit of work on the reporting database failed and was rolled back: says so
// in the user's language, around the cause.
[[noreturn]] void throwUnitFailure(const QString &what, const std::exception &e)
{
    // The cause is explained by explainFailure and wrapped between the caller's opening phrase and
    // a fixed sentence saying the database was left unchanged; being noreturn, a catch clause that
    // calls this never falls through.
    throw db::Error(explainFailure(e).text(what, QStringLiteral("Baza danych programu Tervala pozostała bez zmian.")));
}
} // namespace

// Keeps references to the data module, page model, messages and view, so all four must outlive the
// workflow; the command gate is built from the data module's reporting gate and KSU connection.
PeriodWorkflow::PeriodWorkflow(store::DataModule &dataModule, store::PageModel &model, Messages &messages,
                               PeriodView &view)
    : m_dm(dataModule), m_model(model), m_messages(messages), m_view(view),
      m_commands(dataModule.reportingGate, &dataModule.KSU)
{
}

bool PeriodWorkflow::openPeriod(const store::PeriodChoice &choice)
{
    DatabaseCommand command(m_commands, m_messages);
    if (!command)
        return false;
    // The Lokra database is opened afresh for each period: Lokra may have been
    // updated since.
    m_dm.LOKRA.close();
    m_dm.LOKRA.open();
    // The capital group text and both reports' title lines are cleared before the period is looked
    // up, so they stay cleared even when the lookup fails.
    m_view.clearCapitalGroupText();
    importReport.titleLines.clear();
    errorReport.titleLines.clear();
    CheckLoanSystemVersion(m_dm.LOKRA, m_messages);

    const std::optional<store::OpenPeriod> found = findImportedPeriod(choice);
    if (!found)
        return false;
    const store::OpenPeriod &period = *found;

    // Loaded aside and shown only when every load succeeded, so that a failure
    // leaves the pages showing the period they belong to.
    store::PageModel loaded;
    store::CapitalGroupList groups;
    // The load happens before keepOrDropEdits, and m_period is replaced only after it. A save
    // answered "Yes" therefore still writes the old period's edits into the old period, and a load
    // that throws leaves the pages and m_period untouched.
    store::LoadPeriod(m_dm.KSU, period, loaded, groups);
    if (!keepOrDropEdits())
        return false;

    m_period = period;
    m_groups = groups;
    m_model.assignFrom(loaded);
    // The loaded values become the baseline, so hasUnsavedEdits stays false until the user edits
    // something.
    m_model.markUnmodified();
    m_view.ShowPeriodLabels(m_period);
    m_view.enablePeriodButtons();
    const QString opened = QStringLiteral("Podany okres był już importowany i można go edytować");
    // When the view has no status line to show the text in, a message box shows it instead.
    if (!m_view.showStatus(opened))
        m_messages.showInformation(opened, applicationTitle());
    m_view.focusInstitutionName();
    m_view.setProgress(100);
    return true;
}

// Returns the chosen period with its period and institution stamps read now; these stamps are the
// baseline that later saves, deletions and outputs compare against. Each refusal warns the user
// first and returns nullopt.
std::optional<store::OpenPeriod> PeriodWorkflow::findImportedPeriod(const store::PeriodChoice &choice)
{
    if (!isValidPeriodChoice(choice)) {
        m_messages.showWarning(QStringLiteral("Błędnie podany okres sprawozdawczy"), QStringLiteral("Błąd!"));
        return std::nullopt;
    }
    const PeriodBounds bounds = periodBounds(choice);
    if (!requireReportingDatabase(m_dm.KSU, m_messages))
        return std::nullopt;
    const std::optional<qint64> id = findPeriod(m_dm.KSU, bounds.start.date(), bounds.end.date());
    if (!id) {
        m_messages.showWarning(QStringLiteral("Podany okres, nie został jeszcze zaimportowany !"),
                               QStringLiteral("Błąd!"));
        m_view.focusInstitutionName();
        return std::nullopt;
    }
    store::OpenPeriod period;
    period.isOpen = true;
    // The identifier is kept as text; deletePeriod compares it as text, and the other methods read
    // it back through id().
    period.CurrentPeriodId = QString::number(*id);
    period.PeriodStart = bounds.start;
    period.PeriodEnd = bounds.end;
    period.PeriodStartText = FormatDateYMD(bounds.start.date());
    period.PeriodEndText = FormatDateYMD(bounds.end.date());
    period.stamp = store::ReadPeriodStamp(m_dm.KSU, *id).counter;
    period.institutionStamp = store::ReadInstitutionStamp(m_dm.KSU).counter;
    return period;
}

bool PeriodWorkflow::deletePeriod(const store::PeriodChoice &choice)
{
    DatabaseCommand command(m_commands, m_messages);
    if (!command)
        return false;
    const std::optional<store::OpenPeriod> found = findImportedPeriod(choice);
    if (!found)
        return false;
    const QString dates = QStringLiteral("od %1 do %2").arg(found->PeriodStartText, found->PeriodEndText);
    if (!m_messages.askBeforeDestroying(QStringLiteral("Czy na pewno usunąć okres %1 ze wszystkimi jego danymi? "
                                                       "Usuniętego okresu nie można przywrócić.")
                                            .arg(dates),
                                        QStringLiteral("Usuń okres")))
        return false;
    // The exclusive lock is taken only after the question is answered, so another user is not
    // blocked while the dialog stays open; it is held in an optional so each branch can release it
    // before showing its own message.
    std::optional<store::ExclusiveLock> lock(std::in_place, m_dm.KSU, store::ExclusiveWork::DeletePeriod);
    // A refused automatic backup stops the deletion before anything is touched.
    if (m_automaticBackup && !m_automaticBackup->before(store::BackupReason::DeletePeriod))
        return false;
    try {
        // While the question was open another user may have deleted the period,
        // imported another in its place or changed it: the answer was given for
        // the period as it was read.
        db::AtomicWork work(m_dm.KSU);
        // The stored stamp is compared with the one read before the question; PeriodGone and
        // PeriodChanged come from here, and the work is left uncommitted when they do.
        store::LockPeriodStamp(m_dm.KSU, *found, found->stamp);
        store::DeletePeriodData(m_dm.KSU, *found);
        work.commit();
    } catch (const store::PeriodGone &) {
        lock.reset();
        m_messages.showWarning(QStringLiteral("Okres %1 usunął w międzyczasie inny użytkownik. Nic nie zostało "
                                              "usunięte.")
                                   .arg(dates),
                               QStringLiteral("Usuń okres"));
        return false;
    } catch (const store::PeriodChanged &changed) {
        lock.reset();
        m_messages.showWarning(QStringLiteral("Okres %1 zmienił w międzyczasie inny użytkownik: %2. Nic nie zostało "
                                              "usunięte; jeśli nadal chcesz go usunąć, wybierz „Usuń okres” "
                                              "jeszcze raz.")
                                   .arg(dates, store::describeChange(changed.stamp())),
                               QStringLiteral("Usuń okres"));
        return false;
    } catch (const std::exception &e) {
        // Any other failure becomes a db::Error that names the interrupted deletion.
        throwUnitFailure(QStringLiteral("Usuwanie okresu przerwane: "), e);
    }
    // Deleted: no one waits for this user's confirmation.
    lock.reset();
    // The pages showed the deleted period: nothing is open any more.
    if (m_period.isOpen && m_period.CurrentPeriodId == found->CurrentPeriodId) {
        m_period = store::OpenPeriod();
        m_groups.clear();
        m_model.assignFrom(store::PageModel());
        m_model.markUnmodified();
        m_view.closePeriod();
    }
    m_messages.showInformation(QStringLiteral("Okres %1 został usunięty").arg(dates), applicationTitle());
    return true;
}

// True when a period with the same bounds is already stored, that is, when the import would
// overwrite it; the choice is not validated here.
bool PeriodWorkflow::overwritesPeriod(const store::PeriodChoice &choice)
{
    const store::PeriodBounds bounds = store::periodBounds(choice);
    return store::findPeriod(m_dm.KSU, bounds.start.date(), bounds.end.date()).has_value();
}

bool PeriodWorkflow::importPeriod(const store::PeriodChoice &choice, import::ImportOutput &output)
{
    DatabaseCommand command(m_commands, m_messages);
    if (!command)
        return false;
    m_view.clearCapitalGroupText();
    // Taken once the questions are answered: another user's import, deletion or
    // upgrade is refused meanwhile.
    std::optional<store::ExclusiveLock> lock;
    // The callback runs once the import questions are answered and returns false to abort. It
    // saves or drops edits before taking the lock, so the save is not made under the import lock.
    // A backup is made only when automatic backups are set and the period already exists: with no
    // backup object, or with a new period, it returns true at once.
    const std::optional<import::ImportPlan> plan =
        import::prepareImport(m_dm, m_messages, outputGuard(), choice, [this, &lock, &choice] {
            if (!keepOrDropEdits())
                return false;
            lock.emplace(m_dm.KSU, store::ExclusiveWork::Import);
            return !m_automaticBackup || !overwritesPeriod(choice)
                   || m_automaticBackup->before(store::BackupReason::OverwriteImport);
        });
    if (!plan)
        return false;
    // The steps run on a thread of their own and fill a copy of the pages; the
    // window draws itself and answers meanwhile, its page fields closed to edits.
    store::PageModel pages;
    // The import fills a copy, so m_model is not written while the thread runs; the copy replaces
    // it only after runImport returns.
    pages.assignFrom(m_model);
    const import::ImportResult result = [&] {
        m_view.importRunning(true);
        // The guard reopens the page fields even if runImport throws.
        const auto reopenPages = qScopeGuard([this] { m_view.importRunning(false); });
        return runOffThread([&] { return import::runImport(m_dm, pages, output, importReport, errorReport, *plan); });
    }();
    // Committed: another user may import or delete now, while this one reads
    // the error report and the closing message.
    lock.reset();
    m_model.assignFrom(pages);
    m_model.markUnmodified();
    m_period = result.period;
    // The institution stamp is overwritten with the value stored now, so the next save compares
    // against the counter as the import left it.
    m_period.institutionStamp = store::ReadInstitutionStamp(m_dm.KSU).counter;
    m_groups = result.groups;
    m_lastErrorCount = result.errorCount;
    m_lastImportReportsSaved = result.reportsSaved;
    m_view.ShowPeriodLabels(m_period);
    m_view.enablePeriodButtons();
    m_view.setProgress(100);
    import::TellImportOutcome(result, m_messages, output, errorReport);
    return true;
}

bool PeriodWorkflow::save()
{
    DatabaseCommand command(m_commands, m_messages);
    if (!command)
        return false;
    return saveOpenPeriod();
}

bool PeriodWorkflow::hasUnsavedEdits() const
{
    // A modified model counts only while a period is open.
    return m_period.isOpen && m_model.isModified();
}

namespace {
// "Telefon (e_tel_inst)", or the control's name alone where it has no caption.
QString fieldName(const store::PageModel &model, const QString &control)
{
    // For caption "Telefon" and control "e_tel_inst" this gives "Telefon (e_tel_inst)"; an empty
    // caption gives "e_tel_inst".
    const QString caption = store::toQString(model.spec(control).caption);
    return caption.isEmpty() ? control : caption + QStringLiteral(" (") + control + u')';
}

bool isInstitutionField(const QString &control)
{
    // Institution fields are the data shared by all periods, guarded by the institution stamp
    // rather than the period stamp.
    return store::PageModel::institutionControls().contains(control);
}
} // namespace

bool PeriodWorkflow::saveOpenPeriod()
{
    if (!requireReportingDatabase(m_dm.KSU, m_messages))
        return false;
    // The controls this user changed are fixed here and stay the same through every retry below.
    const QStringList mine = m_model.modifiedControls();
    if (mine.isEmpty()) {
        // A save of nothing records no change: a colleague would be told of one.
        m_messages.showInformation(QStringLiteral("Nie ma zmian do zapisania."), applicationTitle());
        return true;
    }
    store::PageModel stored; // the period as saved by someone else meanwhile, once met
    QString keptNote;
    // Each pass tries one write. A conflict re-reads both stamps and the stored period, asks only
    // when the same fields clash, adopts the new stamps and tries again; the loop ends on success,
    // on a refusal, or on any other exception.
    for (;;) {
        try {
            storeOpenPeriod(mine);
            break;
        } catch (const store::ChangedMeanwhile &) {
            const store::PeriodStamp periodNow = store::ReadPeriodStamp(m_dm.KSU, m_period.id());
            const store::PeriodStamp institutionNow = store::ReadInstitutionStamp(m_dm.KSU);
            store::CapitalGroupList groups;
            store::LoadPeriod(m_dm.KSU, m_period, stored, groups);
            const QString who = whoChangedMeanwhile(periodNow, institutionNow);
            if (!resolveConflict(mine, stored, periodNow, institutionNow))
                return false;
            // The stamps just read become the baseline, so if yet another save lands before the
            // retry, the next pass catches it in turn.
            m_period.stamp = periodNow.counter;
            m_period.institutionStamp = institutionNow.counter;
            QStringList kept;
            // Kept are the fields the other user changed and this user left alone: if they changed
            // the phone and this user changed the NIP, only the phone is listed.
            for (const QString &control : m_model.changedIn(stored)) {
                if (!mine.contains(control))
                    kept << QStringLiteral("%1: „%2”").arg(fieldName(m_model, control), stored.text(control));
            }
            // The note is rebuilt on each conflict, so the message reports the last round only.
            keptNote = kept.isEmpty() ? QString()
                                      : QStringLiteral("\r%1\rZmiany tamtego użytkownika w innych polach zostały "
                                                       "zachowane i są teraz na stronach:\r%2")
                                            .arg(who, kept.join(u'\r'));
        } catch (const std::exception &e) {
            throwUnitFailure(QStringLiteral("Zapis zmian przerwany: "), e);
        }
    }
    // What someone else saved in the fields this user left alone is on the pages now.
    if (!keptNote.isEmpty()) {
        // Copied only after the write has committed, so a failed save leaves the pages as they
        // were.
        for (const QString &control : m_model.changedIn(stored)) {
            if (!mine.contains(control))
                m_model.copyField(stored, control);
        }
    }
    m_model.markUnmodified();
    m_messages.showInformation(QStringLiteral("Dane zaktualizowane") + keptNote, applicationTitle());
    return true;
}

void PeriodWorkflow::storeOpenPeriod(const QStringList &controls)
{
    // For a change to NIP alone, institution is true and period false; for NIP plus a loan figure,
    // both are true; for loan figures alone, only period is true.
    const bool institution = std::any_of(controls.begin(), controls.end(), isInstitutionField);
    const bool period = !std::all_of(controls.begin(), controls.end(), isInstitutionField);
    db::AtomicWork work(m_dm.KSU);
    // The stamp of each part being written is bumped inside the same atomic work as the write,
    // checked against the stamp this user started from.
    const qint64 periodStamp = period ? store::BumpPeriodStamp(m_dm.KSU, m_period, m_period.stamp) : m_period.stamp;
    const qint64 institutionStamp =
        institution ? store::BumpInstitutionStamp(m_dm.KSU, m_period.institutionStamp) : m_period.institutionStamp;
    // A change of what this save does not write is noticed too, so that the
    // pages show it afterwards (and a deleted period is not saved into).
    if (!period)
        store::LockPeriodStamp(m_dm.KSU, m_period, m_period.stamp);
    // The institution stamp is not bumped here, so it is compared by a plain read.
    if (!institution && store::ReadInstitutionStamp(m_dm.KSU).counter != m_period.institutionStamp)
        throw store::InstitutionChanged(QString(), {});
    store::SavePeriod(m_dm.KSU, m_period, m_model, QSet<QString>(controls.begin(), controls.end()));
    work.commit();
    // The new stamps are adopted only after the commit; a throw leaves the old baseline, so the
    // conflict handling compares against what this user actually saw.
    m_period.stamp = periodStamp;
    m_period.institutionStamp = institutionStamp;
}

// Gives one line for each stamp that moved. When neither moved even though a conflict was raised,
// a single line says that another user was saving the period at that moment; lines are joined with
// '\r', as in the other messages.
QString PeriodWorkflow::whoChangedMeanwhile(const store::PeriodStamp &period,
                                            const store::PeriodStamp &institution) const
{
    QStringList lines;
    if (period.counter != m_period.stamp)
        lines << QStringLiteral("Okres od %1 do %2 zmienił i zapisał w międzyczasie inny użytkownik: %3.")
                     .arg(m_period.PeriodStartText, m_period.PeriodEndText, store::describeChange(period));
    if (institution.counter != m_period.institutionStamp)
        lines << QStringLiteral("Dane Funduszu (wspólne dla wszystkich okresów) zmienił i zapisał w międzyczasie inny "
                                "użytkownik: %1.")
                     .arg(store::describeChange(institution));
    if (lines.isEmpty())
        lines << QStringLiteral("Okres od %1 do %2 zapisywał w tej chwili inny użytkownik.")
                     .arg(m_period.PeriodStartText, m_period.PeriodEndText);
    return lines.join(u'\r');
}

bool PeriodWorkflow::resolveConflict(const QStringList &mine, const store::PageModel &stored,
                                     const store::PeriodStamp &periodNow, const store::PeriodStamp &institutionNow)
{
    // The same field changed here and there, to different values: only then is there a question.
    QStringList both;
    for (const QString &control : m_model.changedIn(stored)) {
        // A field changed by both users to the same value asks nothing: if both set the phone to
        // the same number, the field is not listed.
        if (mine.contains(control) && stored.text(control) != m_model.text(control)) {
            // The other party is named from the stamp that guards this field, or as "inny
            // użytkownik" when that stamp records no user.
            const store::PeriodStamp &theirs = isInstitutionField(control) ? institutionNow : periodNow;
            both << QStringLiteral("%1: było „%2”, %3: „%4”, Ty: „%5”")
                        .arg(fieldName(m_model, control), m_model.unmodifiedText(control),
                             theirs.user.isEmpty() ? QStringLiteral("inny użytkownik") : theirs.user,
                             stored.text(control), m_model.text(control));
        }
    }
    if (both.isEmpty())
        return true;
    const QString question =
        whoChangedMeanwhile(periodNow, institutionNow)
        + QStringLiteral("\rTe same pola zmieniliście oboje:\r%1\r"
                         "Tak – zapisz moje wartości tych pól w miejsce tamtych (pozostałe zmiany tamtego "
                         "użytkownika zostaną zachowane),\r"
                         "Nie – wczytaj okres na nowo (moje niezapisane zmiany zostaną pokazane, a potem porzucone),\r"
                         "Anuluj – nie zapisuj teraz niczego.")
              .arg(both.join(u'\r'));
    // Yes lets the caller retry with this user's values; No reloads and abandons the save; Cancel
    // abandons it and keeps the edits on the pages.
    switch (m_messages.askYesNoCancel(question, QStringLiteral("Okres zmieniony przez innego użytkownika"))) {
    case Messages::Answer::Yes:
        return true;
    case Messages::Answer::No:
        reloadOpenPeriod();
        return false;
    case Messages::Answer::Cancel:
        break;
    }
    return false;
}

void PeriodWorkflow::reloadOpenPeriod()
{
    // The stamps are read before the period is loaded, so a save made between the two reads is
    // caught at the next comparison rather than hidden.
    const qint64 stamp = store::ReadPeriodStamp(m_dm.KSU, m_period.id()).counter;
    const qint64 institutionStamp = store::ReadInstitutionStamp(m_dm.KSU).counter;
    store::PageModel stored;
    store::CapitalGroupList groups;
    store::LoadPeriod(m_dm.KSU, m_period, stored, groups);
    QStringList lines;
    // Each discarded edit is shown next to the stored value that replaces it, before the pages are
    // overwritten.
    for (const QString &control : m_model.modifiedControls())
        lines << QStringLiteral("%1: Twoja wartość „%2”, zapisana „%3”")
                     .arg(fieldName(m_model, control), m_model.text(control), stored.text(control));
    if (!lines.isEmpty())
        m_messages.showInformation(QStringLiteral("Okres wczytano na nowo. Twoje niezapisane zmiany, które "
                                                  "zostają porzucone:\r")
                                       + lines.join(u'\r'),
                                   QStringLiteral("Wczytano okres na nowo"));
    m_groups = groups;
    m_model.assignFrom(stored);
    m_model.markUnmodified();
    m_period.stamp = stamp;
    m_period.institutionStamp = institutionStamp;
}

bool PeriodWorkflow::keepOrDropEdits()
{
    // Nothing is lost when no period is open or nothing was edited, so the caller may go on.
    if (!m_period.isOpen || !m_model.isModified())
        return true;
    switch (m_messages.askYesNoCancel(QStringLiteral("Czy chcesz zapisac zmiany?"), QStringLiteral("Pytanie"))) {
    case Messages::Answer::Yes:
        // A save that fails or is refused during a conflict also stops the caller's command.
        return saveOpenPeriod();
    case Messages::Answer::No:
        return true;
    case Messages::Answer::Cancel:
        break;
    }
    return false;
}

// The output text names the command in the messages. Returns true when no period is open, false
// when the period was deleted or the user declines, and true after a reload.
bool PeriodWorkflow::pagesShowStoredPeriod(const QString &output)
{
    if (!m_period.isOpen)
        return true;
    // This overload returns nullopt when the period is no longer stored.
    const std::optional<store::PeriodStamp> period = store::ReadPeriodStamp(m_dm.KSU, m_period);
    if (!period) {
        m_messages.showWarning(QStringLiteral("Okres od %1 do %2 został w międzyczasie usunięty przez innego "
                                              "użytkownika. %3: nic nie zostało zrobione.")
                                   .arg(m_period.PeriodStartText, m_period.PeriodEndText, output),
                               QStringLiteral("Okres zmieniony przez innego użytkownika"));
        return false;
    }
    const store::PeriodStamp institution = store::ReadInstitutionStamp(m_dm.KSU);
    // Both stamps must match; a change to shared institution data alone is enough to ask.
    if (period->counter == m_period.stamp && institution.counter == m_period.institutionStamp)
        return true;
    if (!m_messages.askYesNo(whoChangedMeanwhile(*period, institution)
                                 + QStringLiteral("\r%1: strony pokazują dane sprzed tej zmiany.\r"
                                                  "Tak – wczytaj okres na nowo (Twoje niezapisane zmiany zostaną "
                                                  "pokazane, a potem porzucone) i kontynuuj,\r"
                                                  "Nie – anuluj.")
                                       .arg(output),
                             QStringLiteral("Okres zmieniony przez innego użytkownika")))
        return false;
    reloadOpenPeriod();
    return true;
}

output::OutputGuard PeriodWorkflow::outputGuard() const
{
    // Built anew on each call from the protected files and m_replace.
    return output::OutputGuard(m_dm.protectedFiles(), m_replace);
}

bool PeriodWorkflow::writeXml()
{
    DatabaseCommand command(m_commands, m_messages);
    if (!command)
        return false;
    const QString path = reports::xmlReportPath();
    // checkAndWriteXml passes through this check twice, once in checkData and once here, so a save
    // made by someone else between the check and the write is still caught.
    if (!pagesShowStoredPeriod(QStringLiteral("Zapisz do pliku")))
        return false;
    if (!outputGuard().approve(path, output::FileKind::Xml, m_messages))
        return false;
    // Components with no group are left out of the file; they are named after the success message.
    const QStringList leftOut = reports::WriteXmlReport(m_dm.KSU, m_period, m_groups, m_model, path);
    m_messages.showInformation(QStringLiteral("Plik zapisany pomyślnie w ") + QDir::toNativeSeparators(path),
                               applicationTitle());
    warnComponentsLeftOut(leftOut, QStringLiteral("Plik XML zapisano bez nich. Wczytaj słownik, w którym są ich "
                                                  "grupy, albo dodaj je ponownie na stronie „Kapitał pożyczkowy” "
                                                  "i zapisz plik jeszcze raz."));
    return true;
}

void PeriodWorkflow::warnComponentsLeftOut(const QStringList &names, const QString &consequence)
{
    // With no names, no warning is shown.
    if (names.isEmpty())
        return;
    m_messages.showWarning(
        store::componentsWithoutGroupText(m_period.PeriodStartText + QStringLiteral(" – ") + m_period.PeriodEndText,
                                          names, consequence),
        QStringLiteral("Składniki bez grupy"));
}

std::optional<QList<check::Finding>> PeriodWorkflow::checkData()
{
    DatabaseCommand command(m_commands, m_messages);
    // Nullopt means the command was refused or the user declined a reload; an empty list means no
    // findings.
    if (!command || !pagesShowStoredPeriod(QStringLiteral("Kontrola danych")))
        return std::nullopt;
    return check::CheckPeriod(m_dm.KSU, m_period, m_groups, m_model);
}

std::optional<FigureExplanation> PeriodWorkflow::explainFigure(const QString &control)
{
    // A control with no figure, or no open period, returns before any database command is started.
    const store::Figure *figure = store::figureOfControl(control);
    if (!figure || !m_period.isOpen)
        return std::nullopt;
    DatabaseCommand command(m_commands, m_messages);
    if (!command)
        return std::nullopt;
    const qint64 id = m_period.id();
    // Without the stored contract lists there is nothing to explain, so the user is told how to
    // restore them.
    if (!store::HasFigureContracts(m_dm.KSU, id)) {
        m_messages.showWarning(QString::fromUtf8(store::MissingListsCause)
                                   + QStringLiteral(" Zaimportuj okres ponownie, aby je odtworzyć."),
                               QStringLiteral("Informacja"));
        return std::nullopt;
    }
    // The count and value are taken from the pages as they stand, unsaved edits included.
    FigureExplanation explanation{*figure,
                                  *store::LoadFigureContracts(m_dm.KSU, id, figure->countColumn),
                                  {},
                                  m_model.integer(figure->countControl),
                                  m_model.money(figure->valueControl)};
    // A negative breakdown means the figure has no unclassified contracts to list.
    if (figure->breakdown >= 0)
        explanation.unclassified = store::LoadUnclassifiedContracts(m_dm.KSU, id, figure->breakdown);
    return explanation;
}

bool PeriodWorkflow::checkAndWriteXml()
{
    const std::optional<QList<check::Finding>> findings = checkData();
    if (!findings)
        return false;
    // Errors require confirmation before writing; warnings alone do not.
    if (check::hasErrors(*findings)
        && !m_messages.askBeforeDestroying(check::summaryText(*findings)
                                               + QStringLiteral("\rDane zawierają błędy. Czy mimo to zapisać plik?"),
                                           QStringLiteral("Pytanie")))
        return false;
    return writeXml();
}

QStringList PeriodWorkflow::buildSummary()
{
    // Returns the names of components left out for lack of a group; writePrintedSummary writes
    // importReport to PDF right after this call.
    return reports::BuildPrintedSummary(importReport, m_dm.KSU, m_period, m_groups, m_model);
}

void PeriodWorkflow::warnSummaryLeftOut(const QStringList &names)
{
    warnComponentsLeftOut(names, QStringLiteral("Wydruk danych ich nie zawiera. Wczytaj słownik, w którym są ich "
                                                "grupy, albo dodaj je ponownie na stronie „Kapitał pożyczkowy”."));
}

bool PeriodWorkflow::buildPrintedSummary()
{
    DatabaseCommand command(m_commands, m_messages);
    if (!command || !pagesShowStoredPeriod(QStringLiteral("Drukuj dane")))
        return false;
    warnSummaryLeftOut(buildSummary());
    return true;
}

bool PeriodWorkflow::writePrintedSummary(const QString &path)
{
    DatabaseCommand command(m_commands, m_messages);
    if (!command || !pagesShowStoredPeriod(QStringLiteral("Drukuj dane")))
        return false;
    // The file is approved before the summary is built, so a refused overwrite builds nothing.
    if (!outputGuard().approve(path, output::FileKind::Pdf, m_messages))
        return false;
    const QStringList leftOut = buildSummary();
    reports::writeSheetPdf(importReport, reports::SheetKind::ImportReport, path);
    m_messages.showInformation(QStringLiteral("Wydruk danych zapisany w ") + QDir::toNativeSeparators(path),
                               applicationTitle());
    warnSummaryLeftOut(leftOut);
    return true;
}
