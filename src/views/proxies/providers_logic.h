#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include "models/external_provider.h"
#include "models/list_view_records.h"

// What the providers sheet decides without a window.

namespace vantrel {

class AppContainer;
class CoreController;
class ProxiesAction;

// "<relative time>  ·  <count> entries", the count left out when 0; empty
// for a provider never updated (at or before the start of the epoch).
QString providerDescription(const ExternalProvider& provider, const QDateTime& now);

// The providers the sheet lists: proxy providers, then rule providers.
std::vector<ExternalProvider> shownProviders(const std::vector<ExternalProvider>& all);

// The file a provider's content may be written to: `path` (relative to
// `home` when relative) with every link resolved, when it lies strictly inside
// `home`; none otherwise. A part that does not exist yet is taken as it is,
// but never "." or "..".
std::optional<QString> providerFilePath(const QString& path, const QString& home);

// The bytes as UTF-8 text; none when they are not valid UTF-8.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

// Replaces the file in one step (folders made); raises AppError and leaves
// nothing behind when that fails.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Loads a provider's content from a file's bytes. In this order: the text
// must be UTF-8, the provider's path must lie inside `home`, the core must
// accept the content; only then is the file written. Raises AppError with the
// reason otherwise, with the provider's file untouched.
QCoro::Task<> sideLoadProvider(CoreController& core, AppContainer& container, ExternalProvider provider,
                               QByteArray bytes, QString home);

// Updates every provider at once; the failures (the core's text, or the
// error an update raised) in the order the updates end. Each provider's
// updating flag is up while its update runs.
QCoro::Task<std::vector<UpdatingMessage>> updateAllProviders(ProxiesAction& action, AppContainer& container,
                                                             std::vector<ExternalProvider> providers);

// One update with the provider's updating flag up meanwhile; "" on success,
// else the core's text.
QCoro::Task<QString> updateProviderFlagged(ProxiesAction& action, AppContainer& container, ExternalProvider provider);

}  // namespace vantrel
