/*
 * Runs Firebird backup and restore through the services manager. backupDatabase and
 * restoreDatabase each describe their action in a start parameter block and hand it to runService.
 * runService attaches through ServiceAttachment, starts the action and reads its verbose output
 * line by line, passing each line to the progress callback. Spb and ServiceAttachment release
 * their Firebird objects on every path, including a throw from the status wrapper. A run counts as
 * complete only when an engine closing line was seen; otherwise an Error naming the last line is
 * thrown.
 */
#include "backupservice.h"

#include "connection.h"
#include "fbapi.h"
#include "textcodec.h"

using namespace Firebird;

namespace db {

namespace {

// A service parameter block under construction, released on every path.
class Spb
{
public:
    // The builder starts empty for the given kind (attach or start). Reading its buffer uses the
    // same status wrapper, which throws on failure.
    Spb(ThrowStatusWrapper *s, unsigned kind) : m_status(s), m_builder(fb::util()->getXpbBuilder(s, kind, nullptr, 0))
    {
    }
    ~Spb() { m_builder->dispose(); }
    Spb(const Spb &) = delete;
    Spb &operator=(const Spb &) = delete;
    IXpbBuilder *operator->() const { return m_builder; }
    unsigned length() const { return m_builder->getBufferLength(m_status); }
    const unsigned char *buffer() const { return m_builder->getBuffer(m_status); }

private:
    ThrowStatusWrapper *m_status;
    IXpbBuilder *m_builder;
};

// The attachment to a services manager, detached (or dropped) on every path.
class ServiceAttachment
{
public:
    ServiceAttachment(ThrowStatusWrapper *s, const ServiceLogin &login)
    {
        // An empty user or password falls back to Connection's defaults. The login strings are
        // sent in Windows-1250.
        const QByteArray user =
            toWin1250(login.user.isEmpty() ? QString::fromLatin1(Connection::DefaultUser) : login.user);
        const QByteArray password =
            toWin1250(login.password.isEmpty() ? QString::fromLatin1(Connection::DefaultPassword) : login.password);
        Spb spb(s, IXpbBuilder::SPB_ATTACH);
        spb->insertString(s, isc_spb_user_name, user.constData());
        spb->insertString(s, isc_spb_password, password.constData());
        // The embedded engine's own manager: without naming it, Firebird would hand
        // the request to a server on localhost, which would then read its own files.
        if (login.host.isEmpty())
            spb->insertString(s, isc_spb_config, "Providers=Engine12");
        // Locally the bare name service_mgr is used. For a remote host, ":service_mgr" is appended
        // to firebirdHost(host) and the result is converted to the local 8-bit encoding.
        const QByteArray name = login.host.isEmpty()
                                    ? QByteArrayLiteral("service_mgr")
                                    : (firebirdHost(login.host) + QStringLiteral(":service_mgr")).toLocal8Bit();
        IProvider *provider = fb::master()->getDispatcher();
        // The dispatcher is released when the constructor leaves, whether the attach succeeded or
        // threw.
        struct Release
        {
            IProvider *p;
            ~Release() { p->release(); }
        } release{provider};
        // When this throws, the object is never constructed, so the destructor never runs on a
        // null m_service.
        m_service = provider->attachServiceManager(s, name.constData(), spb.length(), spb.buffer());
    }
    ~ServiceAttachment()
    {
        // Detaching reports nothing worth a second failure: drop the handle either way.
        ThrowStatusWrapper status(fb::master()->getStatus());
        try {
            m_service->detach(&status);
        } catch (const FbException &) {
            // Only when detach fails is the handle released, so the interface is dropped exactly
            // once either way.
            m_service->release();
        }
        status.dispose();
    }
    ServiceAttachment(const ServiceAttachment &) = delete;
    ServiceAttachment &operator=(const ServiceAttachment &) = delete;
    IService *operator->() const { return m_service; }

private:
    IService *m_service = nullptr;
};

// The engine's closing lines: a run without one was cut short.
bool isClosingLine(const QString &line)
{
    // Matched as substrings, so either phrase anywhere in a line marks the run finished.
    return line.contains(QLatin1String("closing file, committing, and finishing"))
           || line.contains(QLatin1String("finishing, closing, and going home"));
}

// Starts the action and reads its output line by line until the service has
// nothing more to say. A failed service throws from query() with the engine's text.
ServiceRun runService(const ServiceLogin &login, const std::function<void(ThrowStatusWrapper *, Spb &)> &describe,
                      const ServiceProgress &progress)
{
    ServiceRun run;
    fb::call([&](ThrowStatusWrapper *s) {
        // The attachment lives inside the call, so it is detached before run.finished is checked
        // below.
        ServiceAttachment service(s, login);
        {
            // The start block lives only in this scope and is disposed right after start().
            Spb start(s, IXpbBuilder::SPB_START);
            describe(s, start);
            service->start(s, start.length(), start.buffer());
        }
        const unsigned char request[] = {isc_info_svc_line};
        unsigned char buffer[4096];
        for (;;) {
            // Each reply holds isc_info_svc_line, a two-byte length and the text; this loop reads
            // one line per query.
            service->query(s, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
            const unsigned char *p = buffer;
            const unsigned char *end = buffer + sizeof buffer;
            if (*p != isc_info_svc_line || end - p < 3)
                break; // isc_info_end: nothing more
            // Little-endian: the bytes 0x2A and 0x01 give 42 + 256 = 298 bytes of text.
            const unsigned length = unsigned(p[1]) | unsigned(p[2]) << 8;
            if (length == 0)
                break; // the service has finished and said everything
            // Only the bytes after the three-byte header hold text, at most 4093, and a longer
            // length is refused.
            if (length > unsigned(end - p - 3))
                throw Error(QStringLiteral("Usługa Firebird podała wiersz dłuższy niż bufor"));
            const QString line = fromWin1250(QByteArray(reinterpret_cast<const char *>(p + 3), qsizetype(length)));
            run.lines << line;
            // Once a closing line has been seen, later lines cannot unset it.
            run.finished = run.finished || isClosingLine(line);
            if (progress)
                progress(line);
        }
    });
    // When the output ended without a closing line, the error quotes the last line received, or
    // "brak" when no line came at all.
    if (!run.finished) {
        throw Error(QStringLiteral("Usługa Firebird zakończyła pracę bez potwierdzenia końca (ostatni komunikat: %1)")
                        .arg(run.lines.isEmpty() ? QStringLiteral("brak") : run.lines.last()));
    }
    return run;
}

} // namespace

ServiceRun backupDatabase(const ServiceLogin &login, const QString &database, const QString &backupFile,
                          const ServiceProgress &progress)
{
    // Paths go to the engine in the local 8-bit encoding, unlike the login strings. The arrays
    // outlive the lambda, which captures them by reference.
    const QByteArray databaseName = database.toLocal8Bit();
    const QByteArray fileName = backupFile.toLocal8Bit();
    return runService(
        login,
        [&](ThrowStatusWrapper *s, Spb &spb) {
            spb->insertTag(s, isc_action_svc_backup);
            spb->insertString(s, isc_spb_dbname, databaseName.constData());
            spb->insertString(s, isc_spb_bkp_file, fileName.constData());
            // Verbose output supplies the lines that runService reads, including the closing line
            // it requires.
            spb->insertTag(s, isc_spb_verbose);
        },
        progress);
}

ServiceRun restoreDatabase(const ServiceLogin &login, const QString &backupFile, const QString &database,
                           const ServiceProgress &progress)
{
    const QByteArray databaseName = database.toLocal8Bit();
    const QByteArray fileName = backupFile.toLocal8Bit();
    return runService(
        login,
        [&](ThrowStatusWrapper *s, Spb &spb) {
            spb->insertTag(s, isc_action_svc_restore);
            spb->insertString(s, isc_spb_bkp_file, fileName.constData());
            spb->insertString(s, isc_spb_dbname, databaseName.constData());
            // The restore runs in create mode, making a new database file.
            spb->insertInt(s, isc_spb_options, isc_spb_res_create);
            spb->insertTag(s, isc_spb_verbose);
        },
        progress);
}

} // namespace db
