#include "views/dashboard/memory_info_model.h"

#include <QFile>
#include <QPointer>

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

QCoro::Task<> measureMemory(std::shared_ptr<bool> alive, QPointer<QTimer> timer) {
    double total = ownResidentMemory();
    if (coreController().isCompleted()) {
        auto asking = coreController().getMemory();
        total += double(co_await std::move(asking));
    }
    memoryState().set(total);
    // A card removed meanwhile starts no new timer: that ends the chain.
    if (*alive && timer) timer->start();
}

}  // namespace

MemoryInfoModel::MemoryInfoModel(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(timings().memoryRefresh);
    connect(&m_timer, &QTimer::timeout, this, &MemoryInfoModel::update);
    m_watch = memoryState().listenChanges([this] { emit changed(); });
    QTimer::singleShot(0, this, &MemoryInfoModel::update);
}

MemoryInfoModel::~MemoryInfoModel() { *m_alive = false; }

void MemoryInfoModel::update() { spawn(measureMemory(m_alive, &m_timer), QStringLiteral("memory info")); }

QString MemoryInfoModel::value() const { return traffic(memoryState()()).value; }
QString MemoryInfoModel::unit() const { return traffic(memoryState()()).unit; }

void MemoryInfoModel::collectGarbage() {
    if (coreController().isCompleted()) spawn(coreController().requestGc(), QStringLiteral("core garbage collection"));
}

}  // namespace vantrel
