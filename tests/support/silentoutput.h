#pragma once

#include "import/importcontext.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>

// An import's output that shows nothing: for tests that want the imported data alone.
class SilentOutput : public import::ImportOutput
{
public:
    void setProgress(int) override {}
    void showErrorReport(const reports::ReportSheet &) override {}
};

// Runs `action` on the application's thread and waits for it there: a hook of the
// import's thread acts as the window or another user would, while the import waits.
inline void onApplicationThread(const std::function<void()> &action)
{
    QObject *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        action();
    else
        QMetaObject::invokeMethod(app, action, Qt::BlockingQueuedConnection);
}
