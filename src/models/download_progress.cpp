#include "models/download_progress.h"

#include "common/num_ext.h"
#include "l10n/app_localizations.h"

namespace vantrel {

namespace {
QString receivedText(qint64 bytes) {
    const TrafficShow amount = traffic(double(bytes));
    return AppLocalizations::current().profileDownloading(amount.value + QLatin1Char(' ') + amount.unit);
}
}  // namespace

DownloadProgress::DownloadProgress(QObject* parent) : QObject(parent), m_text(receivedText(0)) {}

void DownloadProgress::setReceivedBytes(qint64 bytes) {
    if (bytes == m_receivedBytes) return;
    m_receivedBytes = bytes;
    emit receivedBytesChanged();
    QString text = receivedText(bytes);
    if (text == m_text) return;
    m_text = std::move(text);
    emit textChanged();
}

void DownloadProgress::cancel() {
    if (m_cancelled) return;
    m_cancelled = true;
    emit cancelledChanged();
}

}  // namespace vantrel
