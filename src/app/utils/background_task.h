#pragma once

#include "services/task.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A task (see kivora::Task) owned by a widget: for work that would freeze the window, such as
// reading a large file. `done` runs on the UI thread with what `work` gave, or what it threw,
// unless `owner` is gone first; `owner` going waits for the thread, so the work never outlives
// what it reads from.
template <class Result>
void runInBackground(QObject *owner, kivora::Scheduler &scheduler, std::function<Result()> work,
                     typename kivora::Task<Result>::Done done)
{
    // A child of the owner: deleted with it, which drops the task.
    struct Holder final : QObject {
        using QObject::QObject;
        std::unique_ptr<kivora::Task<Result>> task;
    };
    auto *holder = new Holder(owner);
    holder->setObjectName(QStringLiteral("backgroundTask")); // tests wait for it to go
    holder->task = std::make_unique<kivora::Task<Result>>(
        scheduler, std::move(work),
        [holder, done = std::move(done)](std::optional<Result> result, std::exception_ptr error) {
            holder->deleteLater();
            done(std::move(result), error);
        });
}
