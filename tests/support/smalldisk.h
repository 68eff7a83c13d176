#pragma once

// A real small file system for the tests of full and read-only disks: a tmpfs
// mounted on a folder (only root may mount one).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace smalldisk {

inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace smalldisk

// A real file system of its own, a tmpfs of a few hundred kilobytes mounted on a
// folder; only root may mount one.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, int kilobytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = smalldisk::run(QStringLiteral("mount"),
                                   {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                    QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), folder});
    }
    ~SmallDisk()
    {
        if (m_mounted)
            smalldisk::run(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

    // Takes every free byte with a file of its own.
    void fill() const
    {
        QFile filler(QDir(m_folder).filePath(QStringLiteral("wypelnienie")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            qFatal("cannot make the filler");
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {
        }
    }
    void makeReadOnly() const
    {
        if (!smalldisk::run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}))
            qFatal("cannot remount read-only");
    }
    // The names in the folder, hidden ones included, without the filler.
    QStringList names() const
    {
        QStringList list = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        list.removeAll(QStringLiteral("wypelnienie"));
        return list;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
