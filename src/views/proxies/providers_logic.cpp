/*
 * Describes, orders, side-loads and updates the external providers. Side-loading checks the text
 * with decodeUtf8 and the target with providerFilePath, lets the core accept the content, and only
 * then writes the file and refreshes the provider in the app's state. Updating runs each provider
 * through updateProviderFlagged and gathers the failures as messages. The coroutines hold the
 * core, action and container by reference, so these must outlive them.
 */
#include "views/proxies/providers_logic.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "common/date_ext.h"
#include "errors/errors.h"
#include "core/actions/proxies_action.h"
#include "core/core_controller.h"
#include "l10n/app_localizations.h"
#include "providers/app_container.h"

namespace vantrel {

QString providerDescription(const ExternalProvider& provider, const QDateTime& now) {
    // An invalid time, or one at or before the epoch, counts as never updated and gives no text,
    // not even the entry count.
    if (!provider.updateAt.isValid() || provider.updateAt.toMSecsSinceEpoch() <= 0) return {};
    QString text = lastUpdateTimeDesc(provider.updateAt, now);
    if (provider.count != 0)
        text += QStringLiteral("  ·  ") + QString::number(provider.count) + AppLocalizations::current().entries();
    return text;
}

// Proxy providers come first, then rule providers, each in their given order; other types are left
// out. Rule a, Proxy b, Proxy c becomes b, c, a.
std::vector<ExternalProvider> shownProviders(const std::vector<ExternalProvider>& all) {
    std::vector<ExternalProvider> shown;
    for (const char* type : {"Proxy", "Rule"})
        for (const ExternalProvider& p : all)
            if (p.type == QLatin1String(type)) shown.push_back(p);
    return shown;
}

// Gives the resolved path when it lies below home, else nullopt. With home /app and no folder
// /app/sub, the path sub/a.yaml is cut back to /app, which exists; sub and a.yaml are then added
// again, giving /app/sub/a.yaml.
std::optional<QString> providerFilePath(const QString& path, const QString& home) {
    // Home is resolved too, since the final comparison is between resolved paths; it is empty when
    // home does not exist.
    const QString root = QFileInfo(home).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty()) return std::nullopt;
    const QString absolute = QDir::isAbsolutePath(path) ? path : root + QLatin1Char('/') + path;
    // The nearest part that exists, with its links resolved; the rest is new.
    QStringList rest;
    QString existing = QDir::fromNativeSeparators(absolute);
    // A link counts as existing even when it leads nowhere: it is resolved, not replaced.
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        // No parent is left to try.
        if (slash <= 0) return std::nullopt;
        rest.prepend(existing.mid(slash + 1));
        existing = existing.left(slash);
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty()) return std::nullopt;  // a link that loops or leads nowhere
    for (const QString& part : rest) {
        // Dots in the part that does not exist cannot be resolved on disk, so they are refused
        // rather than joined on.
        if (part == QLatin1String("..") || part == QLatin1String(".")) return std::nullopt;
        if (!part.isEmpty()) real += QLatin1Char('/') + part;
    }
    // The added slash keeps /app2/x from passing as inside /app, and refuses home itself.
    if (!real.startsWith(root + QLatin1Char('/'))) return std::nullopt;
    return real;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error, instead of holding it back for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so hasError is meaningful only after this line.
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed write leaves
// the old content in place.
void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) throw AppError(QStringLiteral("Cannot create the folder ") + folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw AppError(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        // Read before cancelling, so the message describes the write or commit that failed.
        const QString error = file.errorString();
        file.cancelWriting();
        throw AppError(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + error);
    }
}

QCoro::Task<> sideLoadProvider(CoreController& core, AppContainer& container, ExternalProvider provider,
                               QByteArray bytes, QString home) {
    // Nothing touches the disk before the text, the path and the core have all agreed.
    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text) throw AppError(QStringLiteral("The file is not UTF-8 text"));
    const std::optional<QString> path = provider.path ? providerFilePath(*provider.path, home) : std::nullopt;
    if (!path) throw AppError(QStringLiteral("The provider's file lies outside the app's folder"));
    auto loading = core.sideLoadExternalProvider(provider.name, *text);
    const std::optional<QString> answer = co_await std::move(loading);
    // No value means a timeout, an empty string means success, and other text is the core's error.
    if (!answer) throw AppError(QStringLiteral("The core did not answer in time"));
    if (!answer->isEmpty()) throw AppError(*answer);
    // The original bytes are written, not the decoded text encoded again.
    writeFileAtomically(*path, bytes);
    auto reading = core.getExternalProvider(provider.name);
    const std::optional<ExternalProvider> updated = co_await std::move(reading);
    container.app.setProvider(updated);
}

QCoro::Task<QString> updateProviderFlagged(ProxiesAction& action, AppContainer& container, ExternalProvider provider) {
    // The action lowers the flag when it ends, also after an error.
    container.app.isUpdatingProvider(provider.updatingKey()).set(true);
    auto updating = action.updateProvider(std::move(provider));
    QString answer = co_await std::move(updating);
    co_return answer;
}

namespace {

QCoro::Task<> updateOne(ProxiesAction& action, AppContainer& container, ExternalProvider provider,
                        std::shared_ptr<std::vector<UpdatingMessage>> failures) {
    // Copied first because the provider is moved away, and both failure branches need the name.
    const QString name = provider.name;
    try {
        auto updating = updateProviderFlagged(action, container, std::move(provider));
        const QString text = co_await std::move(updating);
        // A failure arrives either as returned text or as an exception; both become a message, so
        // one failed provider does not stop the others.
        if (!text.isEmpty()) failures->push_back(UpdatingMessage{name, text});
    } catch (const std::exception& e) {
        failures->push_back(UpdatingMessage{name, errorText(e)});
    }
}

}  // namespace

// The messages are in the order the updates failed, not in the order of the providers.
QCoro::Task<std::vector<UpdatingMessage>> updateAllProviders(ProxiesAction& action, AppContainer& container,
                                                             std::vector<ExternalProvider> providers) {
    auto failures = std::make_shared<std::vector<UpdatingMessage>>();
    std::vector<QCoro::Task<>> running;
    running.reserve(providers.size());
    // All start at once; each adds its failure when it ends.
    for (ExternalProvider& p : providers) running.push_back(updateOne(action, container, std::move(p), failures));
    // The tasks are already running, so waiting one by one takes only as long as the slowest.
    for (QCoro::Task<>& task : running) co_await std::move(task);
    co_return std::move(*failures);
}

}  // namespace vantrel
