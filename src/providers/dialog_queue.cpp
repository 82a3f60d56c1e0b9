/*
 * Pairs each open dialog with a promise under its id: open() suspends on the future until close()
 * fulfils it.
 */
#include "providers/dialog_queue.h"

#include <QCoroFuture>

#include "common/utils.h"

namespace vantrel {

QCoro::Task<DialogQueue::Answer> DialogQueue::open(DialogRequest request) {
    if (request.id.isEmpty()) request.id = utils().uuidV4();
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    QFuture<Answer> future = promise->future();
    // Registered before the dialog is published, so a listener that closes it at once finds the
    // promise.
    m_pending[request.id] = promise;
    auto open = m_dialogs.get();
    open.push_back(request);
    m_dialogs.set(std::move(open));
    Answer answer = co_await future;
    co_return answer;
}

void DialogQueue::close(const QString& id, Answer answer) {
    auto it = m_pending.find(id);
    if (it == m_pending.end()) return;
    auto promise = it->second;
    // Removed before the answer goes out, so a second close for this id returns early.
    m_pending.erase(it);
    auto open = m_dialogs.get();
    std::erase_if(open, [&](const DialogRequest& r) { return r.id == id; });
    m_dialogs.set(std::move(open));
    promise->addResult(std::move(answer));
    promise->finish();
}

}  // namespace vantrel
