/*
 * Checks the update server for a newer program version and a newer component dictionary.
 * CheckForUpdates fetches the version file with httpGet, saves it in the home folder and compares
 * the digits of its first line with those of the running title. It then fetches and saves the
 * dictionary file and, when the reporting database is open, compares the local entry names with
 * the published ones. Any failure along the way lands in result.failure and is told as one
 * no-internet warning. The DataModule overload reads the server from the settings file and does
 * nothing when none is set.
 */
#include "onlinecheck.h"

#include "common/apppaths.h"
#include "common/failures.h"
#include "common/inifile.h"
#include "common/messages.h"
#include "common/outputfiles.h"
#include "common/fileerror.h"
#include "db/error.h"
#include "db/textcodec.h"
#include "store/datamodule.h"
#include "store/dictionaryfile.h"
#include "store/reportreads.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <limits>
#include <memory>

namespace online {

namespace {

QString noInternetText()
{
    return QStringLiteral("Brak dostępu do internetu.\rProszę osobiście sprawdzić aktualizację oprogramowania.");
}

// Replaces the home folder's copy of a fetched file whole and returns its path.
QString saveHomeFile(const QString &name, const QByteArray &contents)
{
    // A FileError from writing is rethrown as UpdateCheckError, so CheckForUpdates catches it with
    // the network failures and tells it the same way.
    QString path = AppPaths::file(name);
    try {
        output::writeWholeFile(path, contents, QStringLiteral("tekstowego"));
    } catch (const FileError &e) {
        throw UpdateCheckError(e.message());
    }
    return path;
}

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UpdateCheckError(explainFileFailure(path, file, FileAccess::Read)
                                   .text(QStringLiteral("Nie można odczytać pliku %1: ").arg(path)));
    // Only the first line is read. Trailing CR and LF are cut in any mix, so "1234\r\n" yields
    // "1234" before db::fromWin1250 decodes it.
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return db::fromWin1250(line);
}

int requireVersionNumber(const QString &text, const QString &what)
{
    // `what` names the number in the error text, so a bad published version and a bad running
    // title are told apart.
    const std::optional<int> number = versionNumber(text);
    if (!number)
        throw UpdateCheckError(QStringLiteral("%1 \"%2\" nie jest liczbą wersji").arg(what, text));
    return *number;
}

} // namespace

QString updateServer(const IniFile &ini)
{
    QString server = ini.value(QStringLiteral("Settings"), QStringLiteral("UpdateServer")).value_or(QString());
    while (server.endsWith(u'/'))
        server.chop(1);
    return server;
}

std::optional<int> versionNumber(QStringView text)
{
    // Every decimal digit in the text is taken in order and anything else is skipped, so "v1.2-3"
    // gives 123. Testing after each digit stops the value past int's maximum while the qint64
    // still holds it. Text without digits, or a number too large for int, gives nothing.
    qint64 number = 0;
    bool anyDigit = false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            continue;
        anyDigit = true;
        number = number * 10 + (c.unicode() - u'0');
        if (number > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    return int(number);
}

bool dictionaryIsCurrent(const QStringList &localNames, const QStringList &publishedNames)
{
    // The local names must be a prefix of the published ones. Local [A, B] against published [A,
    // B, C] is current; [A, C] or [A, B, C, D] is not. An empty local list is always current.
    if (localNames.size() > publishedNames.size())
        return false;
    for (qsizetype i = 0; i < localNames.size(); ++i) {
        if (localNames[i] != publishedNames[i])
            return false;
    }
    return true;
}

QByteArray httpGet(const QString &url, int timeLimitMs)
{
    const QUrl address(url, QUrl::StrictMode);
    // Only an absolute http or https address with a host is fetched; anything else throws before a
    // request is made.
    if (!address.isValid() || (address.scheme() != u"http" && address.scheme() != u"https") || address.host().isEmpty())
        throw UpdateCheckError(QStringLiteral("Nieprawidłowy adres serwera aktualizacji: ") + url);

    // The manager, the loop and the timer belong to the calling thread, which is
    // the start-up task's own: nothing here waits for the user-interface thread.
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "text/html, */*");
    QNetworkReply *reply = manager.get(request);
    // The reply is taken from the manager into unique_ptr. Declared after the manager, the reply
    // is deleted before the manager when the function returns.
    reply->setParent(nullptr);
    const std::unique_ptr<QNetworkReply> owner(reply);

    QString failure;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // The reason is set before abort, so the message below reports the time limit rather than the
    // cancellation error that abort leaves on the reply.
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        failure = QStringLiteral("Serwer aktualizacji nie odpowiedział w ciągu %1 ms (%2)").arg(timeLimitMs).arg(url);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        // Aborts once the bytes received or the announced total exceed MaxReplySize. The isEmpty
        // test keeps the first reason if progress reports again before the reply finishes.
        if (failure.isEmpty() && (received > MaxReplySize || total > MaxReplySize)) {
            failure = QStringLiteral("Odpowiedź serwera aktualizacji jest większa niż %1 bajtów (%2)")
                          .arg(MaxReplySize)
                          .arg(url);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeLimitMs);
    // The loop waits only for an unfinished reply. ExcludeUserInputEvents keeps user input from
    // being handled while it waits.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Stopped so that the timeout cannot abort the reply while its result is read.
    deadline.stop();

    // A timeout or size failure takes precedence over the reply's own error, which after abort
    // would only name the cancellation.
    if (!failure.isEmpty())
        throw UpdateCheckError(failure);
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateCheckError(reply->errorString());
    QByteArray body = reply->readAll();
    // Checked again on the body itself, so an over-long reply is refused even if no progress
    // report caught it.
    if (body.size() > MaxReplySize)
        throw UpdateCheckError(QStringLiteral("Odpowiedź serwera aktualizacji jest większa niż %1 bajtów (%2)")
                                   .arg(MaxReplySize)
                                   .arg(url));
    return body;
}

UpdateCheckResult CheckForUpdates(const UpdateCheck &check, Messages &messages)
{
    UpdateCheckResult result;
    // An empty runningTitle falls back to applicationTitle(); the running version is the digits of
    // this title, read through versionNumber.
    const QString title = check.runningTitle.isEmpty() ? applicationTitle() : check.runningTitle;
    try {
        // The version file is saved to the home folder before it is read back. Its published
        // number comes from the first line of the saved copy.
        const QString versionFile = saveHomeFile(
            QStringLiteral("Wersja.txt"), httpGet(check.server + QLatin1String(VersionFilePath), check.timeLimitMs));
        const int published = requireVersionNumber(firstLine(versionFile), QStringLiteral("Opublikowana wersja"));
        const int running = requireVersionNumber(title, QStringLiteral("Wersja programu"));
        // Only a strictly larger published number draws the warning; an equal or smaller one shows
        // nothing.
        if (published > running) {
            result.newerVersion = true;
            messages.showWarning(QStringLiteral("Znaleziono nowszą wersje programu na stronie ") + check.server
                                     + QLatin1String(ProgramDownloadPath) + u' ',
                                 QStringLiteral("Nowsza wersja programu"));
        }

        // Fetched whether or not a newer program was found. A failure here still fills
        // result.failure, even after the newer-version warning has been shown.
        const QString dictionaryFile =
            saveHomeFile(QStringLiteral("Slownik.txt"),
                         httpGet(check.server + QLatin1String(DictionaryFilePath), check.timeLimitMs));
        const QStringList publishedNames = store::dictionaryNameLines(store::readDictionaryFile(dictionaryFile));
        // Without the reporting database there is no local dictionary to compare;
        // its connection failure has been reported already.
        if (check.reporting && check.reporting->isOpen()) {
            result.dictionaryCompared = true;
            // dictionaryCompared is already true if reading the local names throws; failure is
            // then set as well.
            if (!dictionaryIsCurrent(store::DictionaryEntryNames(*check.reporting), publishedNames)) {
                result.dictionaryOutdated = true;
                messages.showWarning(
                    QStringLiteral("Słownik składników kapitału pożyczkowego jest nieaktualny !\rProszę pobrać "
                                   "aktualny słownik z ")
                        + check.server + QLatin1String(DictionaryFilePath),
                    QStringLiteral("Niaktualny słownik"));
            }
        }
    } catch (const UpdateCheckError &e) {
        result.failure = e.reason();
    } catch (const db::Error &e) {
        result.failure = e.message();
    } catch (const std::exception &e) {
        result.failure = QString::fromUtf8(e.what());
    }
    // Whatever the failure, the user sees the same no-internet text; the specific reason stays in
    // result.failure for the caller.
    if (!result.failure.isEmpty())
        messages.showWarning(noInternetText(), QStringLiteral("Brak połączenia z internetem"));
    return result;
}

UpdateCheckResult CheckForUpdates(store::DataModule &dataModule, Messages &messages)
{
    UpdateCheck check;
    check.server = updateServer(IniFile::read(AppPaths::settingsFile()));
    // Without UpdateServer nothing is fetched or shown, and serverConfigured=false tells the
    // caller why.
    if (check.server.isEmpty()) {
        UpdateCheckResult none;
        none.serverConfigured = false;
        return none;
    }
    // The local dictionary is compared only when the reporting database opened without failure;
    // otherwise check.reporting stays null and that comparison is skipped.
    if (!dataModule.KsuFailed && dataModule.KSU.isOpen())
        check.reporting = &dataModule.KSU;
    return CheckForUpdates(check, messages);
}

} // namespace online
