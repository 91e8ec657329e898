#pragma once

#include <QMetaObject>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// Runs `work` on a thread of its own and hands what it gave, or what it threw, to `done` on the
// UI thread; for work that would freeze the window, such as reading a large file. `done` does
// not run once `owner` is gone, and `owner` going waits for the thread, so the work never
// outlives what it reads from.
template <class Result>
void runInBackground(
    QObject *owner, std::function<Result()> work,
    std::function<void(std::optional<Result> result, std::exception_ptr error)> done)
{
    // A child of the owner: deleted with it, which joins the thread first.
    struct Task final : QObject {
        using QObject::QObject;
        std::jthread thread; // last: joined before the rest goes
    };
    auto *task = new Task(owner);
    task->setObjectName(QStringLiteral("backgroundTask")); // tests wait for it to go
    task->thread = std::jthread([task, work = std::move(work), done = std::move(done)] {
        auto result = std::make_shared<std::optional<Result>>();
        std::exception_ptr error;
        try {
            *result = work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            task,
            [task, done, result, error] {
                done(std::move(*result), error);
                task->deleteLater();
            },
            Qt::QueuedConnection);
    });
}
