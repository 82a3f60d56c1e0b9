#include "common/constants.h"

#include <algorithm>

#include <QRandomGenerator>

#include "common/num_ext.h"

namespace vantrel {

QString windowsPipeName() {
    static const QString name =
        QStringLiteral("\\\\.\\pipe\\VantrelCore_") + QString::number(QRandomGenerator::system()->bounded(10000));
    return name;
}

double defaultTextScaleFactor() {
    // Read once: later changes of the platform setting do not move it.
    static const double factor = 1.0;
    return factor;
}

QMarginsF listHeaderPadding() { return QMarginsF(mAp(16), mAp(24), mAp(8), mAp(8)); }

QMarginsF baseInfoEdgeInsets() { return QMarginsF(mAp(16), mAp(16), mAp(16), mAp(16)); }

double getWidgetHeight(double rows) { return std::max(0.0, rows * (ap(80) + mAp(14)) - mAp(14)); }

}  // namespace vantrel
