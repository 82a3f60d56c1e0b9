/*
 * Fetches an update installer over HTTP, has its publisher checked and starts it, reporting
 * progress through a callback. downloadAndRun drives the sequence: it awaits download, then opens,
 * verifies and launches the file at the returned path, and turns a std::exception from these steps
 * into one error state. Overlapping runs share m_running and the idle signal, which make a later
 * run wait its turn. Inside download, a ReplyWatch decides when the transfer ends, while a local
 * drain function moves the arriving bytes to disk.
 */
#include "marlowen/update/win_installer.h"

#include <algorithm>
#include <memory>

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "errors/errors.h"
#include "common/log.h"
#include "common/reply_watch.h"
#include "common/text_form.h"
#include "common/timings.h"
#include "l10n/app_localizations.h"
#include "network/http_client.h"
#include "platform/installer_launch.h"

namespace vantrel {

namespace {

}  // namespace

QString WinInstallState::toString() const {
    return RecordText(QStringLiteral("WinInstallState")).field("stage", stage).field("progress", progress).field("error", error).str();
}

// Deps holds plain pointers that are not deleted here, so the client, verifier and launcher must
// outlive this object.
WinInstaller::WinInstaller(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

WinInstaller::~WinInstaller() = default;

QString WinInstaller::installerPath() const {
    return QDir(m_deps.homeDir).filePath(QStringLiteral("updates/marlowen-setup.exe"));
}

// The parameters are taken by value because they must survive the suspensions below. The wait is a
// loop since idle wakes all waiting runs: the first to resume sets m_running again and the others
// go back to waiting.
QCoro::Task<> WinInstaller::downloadAndRun(std::function<void(WinInstallState)> onState, QString address) {
    // One at a time: a second run would delete the file the first is writing.
    while (m_running) co_await qCoro(this, &WinInstaller::idle);
    m_running = true;
    const auto tell = [&onState](WinInstallState state) {
        if (onState) onState(std::move(state));
    };
    tell({WinInstallStage::downloading, 0.0, std::nullopt});
    bool failed = false;
    try {
        auto downloading = download(address, [&tell](double p) { tell({WinInstallStage::downloading, p, std::nullopt}); });
        const QString path = co_await std::move(downloading);
        // Checked and started on one handle that keeps the file as it was checked.
        QString error;
        // Without a verifier the handle stays null and the run fails here, so nothing is launched
        // unchecked.
        std::unique_ptr<InstallerHandle> file = m_deps.verifier ? m_deps.verifier->open(path, &error) : nullptr;
        if (!file) throw AppError(QStringLiteral("cannot open the installer: ") + error);
        const PublisherCheck check = m_deps.verifier->verify(*file, m_deps.expectedPublisher);
        if (!check.trusted) throw AppError(QStringLiteral("the installer's signature was refused: ") + check.reason);
        tell({WinInstallStage::launching, 0.0, std::nullopt});
        if (!m_deps.launcher || !m_deps.launcher->launch(*file, &error))
            throw AppError(QStringLiteral("the installer did not start: ") + error);
        appLog(QStringLiteral("the update installer started"));
    } catch (const std::exception& e) {
        failed = true;
        // The technical cause goes to the log only; the callback gets a localized text that
        // invites a retry.
        appLog(QStringLiteral("update installation failed: ") + QString::fromUtf8(e.what()), LogLevel::warning);
    }
    if (failed) {
        tell({WinInstallStage::error, 0.0, AppLocalizations::current().mwDownloadFailedRetry()});
    }
    // Cleared before the signal: a run woken by idle tests the flag again and would otherwise keep
    // waiting.
    m_running = false;
    emit idle();
}

QCoro::Task<QString> WinInstaller::download(QString address, std::function<void(double)> onProgress) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
        throw AppError(QStringLiteral("not an http or https address: ") + redactedUrl(url));
    if (!m_deps.client) throw AppError(QStringLiteral("no HTTP client"));

    const QString path = installerPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw AppError(QStringLiteral("cannot create ") + QFileInfo(path).absolutePath());
    // A leftover that cannot go is written over below, or fails the download.
    if (QFile::exists(path) && !QFile::remove(path)) appLog(QStringLiteral("cannot delete the earlier installer"), LogLevel::warning);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw AppError(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString());

    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    ReplyPtr reply(m_deps.client->get(request));
    QNetworkReply* const raw = reply.get();

    const Millis stallLimit = m_deps.stallTimeout;
    const Millis overallLimit = m_deps.downloadLimit;
    ReplyWatch watch(raw, stallLimit, overallLimit);
    using Stop = ReplyWatch::Stop;
    // The fraction needs the size the server declared; without one there is
    // nothing to tell until the end.
    qint64 total = -1;
    qint64 received = 0;
    // Headers can change during a transfer, for instance after a redirect, so the total is read
    // anew each time and falls back to -1 when no length is declared.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, watch.context(), [&] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        total = length.isValid() ? length.toLongLong() : -1;
    });
    const auto drain = [&] {
        const QByteArray piece = raw->readAll();
        if (piece.isEmpty()) return;
        // A short write, such as on a full disk, stops the transfer; the piece is then not counted
        // as received.
        if (file.write(piece) != piece.size()) {
            watch.stop(Stop::writeFailed);
            return;
        }
        received += piece.size();
        // With 5 MB of 20 MB written this tells 0.25. The cap covers a server that sends more than
        // it declared.
        if (total > 0 && onProgress) onProgress(std::min(1.0, double(received) / double(total)));
    };
    watch.onData(drain);
    co_await watch.finished();
    // Picks up bytes still unread at the end. It must run before the switch, because a failed
    // write here sets the stop reason read there.
    if (watch.running()) drain();

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QString failure;
    switch (watch.stopped()) {
    // The limits are shown in whole seconds: 30000 ms gives "no data for 30 s".
    case Stop::stalled: failure = QStringLiteral("no data for %1 s").arg(stallLimit.count() / 1000); break;
    case Stop::timedOut: failure = QStringLiteral("still running after %1 s").arg(overallLimit.count() / 1000); break;
    case Stop::writeFailed: failure = QStringLiteral("cannot write the installer: ") + file.errorString(); break;
    case Stop::tooLarge:
    case Stop::cancelled:  // neither stops this download
    case Stop::none:
        // The status is tested first, so a 404 is reported by its number rather than by Qt's text.
        // It is invalid when no HTTP response came, and then the network error decides.
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
            failure = QStringLiteral("HTTP status %1").arg(status.toInt());
        else if (raw->error() != QNetworkReply::NoError)
            failure = raw->errorString().replace(url.toString(), redactedUrl(url));
        break;
    }
    // QFile buffers its writes, so a full disk may show only at this flush.
    if (failure.isEmpty() && !file.flush()) failure = QStringLiteral("cannot write the installer: ") + file.errorString();
    file.close();
    if (!failure.isEmpty()) {
        // Nothing half-written is left where the next start would look.
        file.remove();
        throw AppError(QStringLiteral("installer download from ") + redactedUrl(url) + QStringLiteral(" failed: ") + failure);
    }
    co_return path;
}

}  // namespace vantrel
