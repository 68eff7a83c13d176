#pragma once

#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>

class Messages;

// The files the program writes (reports, the XML file) and the rules they obey:
// no database or settings file is ever replaced, a file of another kind only with
// the user's answer, and no folder is made but the program's own Eksport.
namespace output {

enum class FileKind { Pdf, Xml, Png, Csv, Svg };

// What becomes of an existing file that is not of the kind being written.
enum class Replace {
    Ask,    // the window asks the user
    Force,  // the command line with --force
    Refuse, // the command line without it
};

// A file the program must never write over, with what it is.
struct ProtectedFile
{
    QString path;
    QString what; // e.g. "baza danych programu Tervala (Path_ksu)"
};

class OutputGuard
{
public:
    OutputGuard(QList<ProtectedFile> protectedFiles, Replace replace);

    // Checks a path before a file of `kind` is written there and makes the Eksport
    // folder when it is the one missing. False after the refusal was shown (or the
    // user said No); nothing was changed then.
    bool approve(const QString &path, FileKind kind, Messages &messages) const;

private:
    QList<ProtectedFile> m_protected;
    Replace m_replace;
};

// The program's own folder for its files: Eksport in the home folder.
QString exportFolder();

// True when the folder of `filePath` exists, or is the Eksport folder and was made now.
bool ensureFolderOf(const QString &filePath);

// A file written whole or not at all: the content goes to a temporary file beside
// `path` and takes the old file's place only when every write and the final flush
// went through. (QSaveFile alone renames its file even when the flush of its last
// buffer failed on a full disk, leaving an empty file in the old one's place.)
// Each failure throws FileError: "Nie można zapisać pliku <kind> "<path>": " and
// the Polish cause; the old file stays as it was.
class WholeFile
{
public:
    // `kind` names the file in the messages ("XML", "PDF", "PNG", "CSV", "SVG").
    WholeFile(const QString &path, const QString &kind);
    ~WholeFile(); // without commit() the temporary file is removed
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // The temporary file to write to; writers that stream (a PDF) write here.
    QIODevice &device() { return m_file; }
    void write(const QByteArray &content);
    // Puts the file in place, complete, or throws.
    void commit();

private:
    [[noreturn]] void fail();

    QSaveFile m_file;
    QString m_path;
    QString m_kind;
};

// `content` written to `path` whole, as WholeFile writes it.
void writeWholeFile(const QString &path, const QByteArray &content, const QString &kind);

// Files written under temporary names beside their final ones (in the same folder,
// so that putting them in place is a rename on one file system) and put in place
// together, only when the work they belong to has been committed: a failed run
// leaves the files that were there before exactly as they were. The temporary
// names begin with ".tervala-", and what a killed run left behind is removed by
// removeLeftovers() at the next run.
class StagedFiles
{
public:
    StagedFiles() = default;
    ~StagedFiles(); // removes what was staged and not put in place
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Removes the temporary files of earlier runs from `folder`. Called only while
    // no other run can stage there (an import holds the database's exclusive lock).
    static void removeLeftovers(const QString &folder);

    // A new temporary path beside `finalPath` to write its content to. Throws FileError.
    QString stage(const QString &finalPath);
    // Moves every staged file that was written over its final name, each at once.
    // Throws FileError naming the first file that could not be put in place (the
    // ones before it are in place, the ones after it stay staged and are removed).
    void commit();

private:
    struct Entry
    {
        QString staged;
        QString final;
    };
    QList<Entry> m_entries;
};

} // namespace output
