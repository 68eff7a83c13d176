#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `work` on a thread of its own and returns what it returns, or throws what
// it throws. Called on the application's thread, it waits in an event loop of
// its own (as a modal dialog does), so that the window draws itself and answers
// the user meanwhile; `flags` may keep the user's input out. Called on any other
// thread, it waits plainly. The caller must not touch what `work` uses until it
// returns.
template <typename F>
auto runOffThread(F &&work, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
{
    using Result = std::invoke_result_t<F &>;
    using Stored = std::conditional_t<std::is_void_v<Result>, bool, Result>;
    std::optional<Stored> result;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                result.emplace(true);
            } else {
                result.emplace(work());
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop waiting;
        QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
        worker->start();
        waiting.exec(flags);
    } else {
        worker->start();
    }
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<Result>)
        return std::move(*result);
}
