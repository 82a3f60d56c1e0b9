#pragma once

#include <QObject>
#include <QString>

namespace vantrel {

// A running download as a view shows it: the bytes received so far and the
// way to stop it. The downloader reports into it and stops when asked.
class DownloadProgress : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 receivedBytes READ receivedBytes NOTIFY receivedBytesChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool cancelled READ isCancelled NOTIFY cancelledChanged)

public:
    explicit DownloadProgress(QObject* parent = nullptr);

    qint64 receivedBytes() const { return m_receivedBytes; }
    // The received amount in words, e.g. "Downloading the profile… 1.2 MB received".
    QString text() const { return m_text; }
    bool isCancelled() const { return m_cancelled; }

    void setReceivedBytes(qint64 bytes);
    // Asks the download to stop; it then fails as cancelled.
    Q_INVOKABLE void cancel();

signals:
    void receivedBytesChanged();
    void textChanged();
    void cancelledChanged();

private:
    qint64 m_receivedBytes = 0;
    QString m_text;
    bool m_cancelled = false;
};

}  // namespace vantrel
