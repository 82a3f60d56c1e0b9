#include "views/dashboard/memory_info_model.h"

#include <QFile>
#include <QPointer>
#include <QQuickWindow>

#include "common/num_ext.h"
#include "common/task.h"
#include "common/timings.h"
#include "core/core_controller.h"
#include "state/cell.h"

namespace vantrel {

namespace {

Cell<double>& memoryState() {
    static Cell<double> state{0};
    return state;
}

// Resident memory of this process; 0 where it cannot be read.
double ownResidentMemory() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * 4096;
}

QCoro::Task<> measureMemory(QPointer<MemoryInfoModel> card) {
    double total = ownResidentMemory();
    if (coreController().isCompleted()) {
        auto asking = coreController().getMemory();
        total += double(co_await std::move(asking));
    }
    memoryState().set(total);
    // A card removed meanwhile starts no new timer: that ends the chain.
    if (card) card->measurementDone();
}

}  // namespace

MemoryInfoModel::MemoryInfoModel(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(timings().memoryRefresh);
    connect(&m_timer, &QTimer::timeout, this, &MemoryInfoModel::update);
    m_watch = memoryState().listenChanges([this] { emit changed(); });
}

void MemoryInfoModel::startAfterFrame(QQuickItem* card) {
    if (m_started || !card) return;
    QObject::disconnect(m_waiting);
    QQuickWindow* window = card->window();
    if (!window) {
        m_waiting = connect(card, &QQuickItem::windowChanged, this, [this, card] { startAfterFrame(card); });
        return;
    }
    // afterRendering comes from the render thread in every render loop (frameSwapped
    // never does under offscreen): queued here. Frames drawn before the
    // disconnect may still be queued, so only the first one starts the chain.
    m_waiting = connect(window, &QQuickWindow::afterRendering, this, [this] {
        QObject::disconnect(m_waiting);
        if (m_started) return;
        m_started = true;
        update();
    }, Qt::QueuedConnection);
    window->update();
}

void MemoryInfoModel::measurementDone() {
    ++m_measurements;
    emit measured();
    m_timer.start();
}

void MemoryInfoModel::update() { spawn(measureMemory(this), QStringLiteral("memory info")); }

QString MemoryInfoModel::value() const { return traffic(memoryState()()).value; }
QString MemoryInfoModel::unit() const { return traffic(memoryState()()).unit; }

void MemoryInfoModel::collectGarbage() {
    if (coreController().isCompleted()) spawn(coreController().requestGc(), QStringLiteral("core garbage collection"));
}

}  // namespace vantrel
