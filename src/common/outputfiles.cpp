/*
 * Checks output paths and writes output files. OutputGuard::approve checks a target against the
 * protected files, its folder and the content already there before anything is written. WholeFile
 * and writeWholeFile write one file through a QSaveFile that replaces the old file only after a
 * successful flush and commit. StagedFiles reserves hidden temporary names beside several final
 * files and renames them into place in commit(). Each failure becomes a FileError whose text
 * starts with cannotWrite's prefix and goes on with the cause found by explainFileFailure.
 */
#include "outputfiles.h"

#include "apppaths.h"
#include "failures.h"
#include "fileerror.h"
#include "messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace output {

namespace {

// The same file however named: symbolic links and "..", resolved where the file is there.
QString comparablePath(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist yet, so such a path falls back to
    // its cleaned absolute form; two names of one existing file compare equal.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isOfKind(const QString &path, FileKind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 64 bytes are read, which is enough for every signature checked below.
    QByteArray head = file.read(64);
    if (head.isEmpty())
        return true; // an empty file holds nothing to lose
    switch (kind) {
    case FileKind::Pdf:
        return head.startsWith("%PDF-");
    case FileKind::Png:
        return head.startsWith("\x89PNG\r\n\x1A\n");
    case FileKind::Csv:
        // Text: no control characters but tabs and line ends.
        return std::none_of(head.cbegin(), head.cend(), [](char c) {
            // Bytes of 0x80 and above never match, whether char is signed or not, so UTF-8 or
            // Windows-1250 letters count as text.
            return (c >= 0 && c < ' ' && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
        });
    case FileKind::Xml:
        break;
    }
    // Xml, and any kind the switch does not list, passes when its first non-blank byte is '<' once
    // a UTF-8 byte order mark is dropped.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    return head.trimmed().startsWith('<');
}

QString kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Pdf:
        return QStringLiteral("PDF");
    case FileKind::Png:
        return QStringLiteral("PNG");
    case FileKind::Csv:
        return QStringLiteral("CSV");
    case FileKind::Xml:
        break;
    }
    return QStringLiteral("XML");
}

// The temporary names of staged files: hidden, and told apart from everything else.
const QString StagedPrefix = QStringLiteral(".tervala-");

QString cannotWrite(const QString &kind, const QString &path)
{
    // Example: kind "PDF" and path raport.pdf give Nie można zapisać pliku PDF "raport.pdf": and
    // the cause is appended after it.
    return QStringLiteral("Nie można zapisać pliku %1 \"%2\": ").arg(kind, QDir::toNativeSeparators(path));
}

} // namespace

QString exportFolder()
{
    return AppPaths::file(QStringLiteral("Eksport"));
}

bool ensureFolderOf(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // Any existing folder is accepted wherever it is. A missing folder is made only when it is
    // Eksport, and mkpath also makes Eksport's missing parents.
    if (QFileInfo(folder).isDir())
        return true;
    return comparablePath(folder) == comparablePath(exportFolder()) && QDir().mkpath(folder);
}

OutputGuard::OutputGuard(QList<ProtectedFile> protectedFiles, Replace replace)
    : m_protected(std::move(protectedFiles)), m_replace(replace)
{
}

bool OutputGuard::approve(const QString &path, FileKind kind, Messages &messages) const
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString target = comparablePath(path);
    const QString error = QStringLiteral("Błąd!");
    // Protected files are checked first, so a database or settings file is refused even when its
    // content matches the kind. An entry with an empty path protects nothing.
    for (const ProtectedFile &file : m_protected) {
        if (!file.path.isEmpty() && comparablePath(file.path) == target) {
            messages.showError(QStringLiteral("Plik %1 to %2. Raport nie zostanie w nim zapisany.\r"
                                              "Wybierz inną nazwę pliku.")
                                   .arg(shown, file.what),
                               error);
            return false;
        }
    }

    const QFileInfo info(path);
    if (info.isDir()) {
        messages.showError(QStringLiteral("%1 to folder, nie plik. Wybierz nazwę pliku %2.").arg(shown, kindName(kind)),
                           error);
        return false;
    }
    if (!ensureFolderOf(path)) {
        const QString folder = QDir::toNativeSeparators(info.absolutePath());
        // Tells apart the program failing to make its own folder from the user naming a folder
        // that is not there.
        const bool own = comparablePath(info.absolutePath()) == comparablePath(exportFolder());
        messages.showError(
            own ? QStringLiteral("Nie można utworzyć folderu %1 na plik %2.").arg(folder, shown)
                : QStringLiteral("Folder %1 nie istnieje. Utwórz go albo wybierz inny folder na plik %2.")
                      .arg(folder, kindName(kind)),
            error);
        return false;
    }

    // A new file, or one whose head matches the kind (an empty file included), is written over
    // without asking. Only a file of another kind reaches m_replace.
    if (!info.exists() || isOfKind(path, kind))
        return true;
    switch (m_replace) {
    case Replace::Force:
        return true;
    case Replace::Ask:
        // No returns false with nothing shown beyond the question itself.
        return messages.askYesNo(QStringLiteral("Plik %1 istnieje i nie jest plikiem %2.\rCzy na pewno chcesz go "
                                                "zastąpić?")
                                     .arg(shown, kindName(kind)),
                                 QStringLiteral("Pytanie"));
    case Replace::Refuse:
        break;
    }
    messages.showError(QStringLiteral("Plik %1 istnieje i nie jest plikiem %2, więc nie został zastąpiony.\r"
                                      "Podaj inną nazwę pliku albo dodaj opcję --force.")
                           .arg(shown, kindName(kind)),
                       error);
    return false;
}

WholeFile::WholeFile(const QString &path, const QString &kind) : m_file(path), m_path(path), m_kind(kind)
{
    // Checked before opening, so the message says a folder is in the way rather than giving a
    // general open failure.
    if (QFileInfo(path).isDir())
        throw FileError(cannotWrite(kind, path) + QStringLiteral("w tym miejscu jest folder."));
    if (!m_file.open(QIODevice::WriteOnly))
        fail();
}

WholeFile::~WholeFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void WholeFile::write(const QByteArray &content)
{
    // A short write is treated the same as a write error.
    if (m_file.write(content) != content.size())
        fail();
}

void WholeFile::commit()
{
    // A write into the buffer succeeds on a full disk; only the flush tells.
    if (m_file.error() != QFileDevice::NoError || !m_file.flush() || !m_file.commit())
        fail();
}

void WholeFile::fail()
{
    // The cause is taken while the file still holds its error. The temporary file is then dropped,
    // leaving the old file untouched.
    const Failure failure = explainFileFailure(m_path, m_file, FileAccess::Write);
    if (m_file.isOpen())
        m_file.cancelWriting();
    throw FileError(failure.text(cannotWrite(m_kind, m_path)));
}

void writeWholeFile(const QString &path, const QByteArray &content, const QString &kind)
{
    WholeFile file(path, kind);
    file.write(content);
    file.commit();
}

void StagedFiles::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    // QDir::Hidden is needed because the prefix starts with a dot. Folders with that prefix are
    // left alone.
    for (const QFileInfo &file : dir.entryInfoList({StagedPrefix + u'*'}, QDir::Files | QDir::Hidden))
        QFile::remove(file.absoluteFilePath());
}

StagedFiles::~StagedFiles()
{
    // commit() empties the list, so only files that were staged and never put in place are removed
    // here.
    for (const Entry &e : std::as_const(m_entries))
        QFile::remove(e.staged);
}

QString StagedFiles::stage(const QString &finalPath)
{
    const QFileInfo target(finalPath);
    if (!ensureFolderOf(finalPath))
        throw FileError(cannotWrite(target.suffix().toUpper(), finalPath)
                        + QStringLiteral("folder %1 nie istnieje.").arg(QDir::toNativeSeparators(target.absolutePath())));
    // QTemporaryFile replaces the XXXXXX with a unique suffix and creates the file at once, so the
    // name stays reserved, e.g. .tervala-raport.pdf.ab12cd.
    QTemporaryFile reserve(target.dir().filePath(StagedPrefix + target.fileName() + QStringLiteral(".XXXXXX")));
    // The file is kept on disk when reserve goes out of scope: the caller writes to it by name,
    // and commit() or the destructor removes it.
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw FileError(explainFileFailure(reserve.fileTemplate(), reserve, FileAccess::Write)
                            .text(cannotWrite(target.suffix().toUpper(), finalPath)));
    m_entries.append({reserve.fileName(), finalPath});
    return reserve.fileName();
}

void StagedFiles::commit()
{
    while (!m_entries.isEmpty()) {
        // Each entry is taken off the list before its rename, so after a throw the destructor
        // removes only the later entries.
        const Entry e = m_entries.takeFirst();
        // A staged file that is missing or still empty is discarded and its final file is left
        // untouched.
        if (!QFileInfo(e.staged).isFile() || QFileInfo(e.staged).size() == 0) {
            QFile::remove(e.staged); // reserved, never written
            continue;
        }
        // Beside the final file: a rename on one file system, which replaces the old file at once.
        std::error_code error;
        // Paths are passed as UTF-16, so names with Polish letters reach the file system intact.
        std::filesystem::rename(std::filesystem::path(e.staged.toStdU16String()),
                                std::filesystem::path(e.final.toStdU16String()), error);
        if (error) {
            QFile::remove(e.staged);
            const QFile target(e.final);
            Failure failure = explainFileFailure(e.final, target, FileAccess::Write);
            // The rename's own system error text replaces the detail found by explainFileFailure,
            // because the rename failed and not an open.
            failure.detail = QString::fromStdString(error.message());
            throw FileError(failure.text(cannotWrite(QFileInfo(e.final).suffix().toUpper(), e.final)));
        }
    }
}

} // namespace output
