/*
 * Holds rules of the profile pages as free functions: file names, labels, menu entries, input
 * checks and one coroutine that updates many profiles. The checks share a convention: a localized
 * message refuses the text, none accepts it. updateAllProfiles() collects failures as messages, so
 * one failed download does not hide the results of the others.
 */
#include "views/profiles/profiles_logic.h"

#include "common/date_ext.h"
#include "errors/errors.h"
#include "common/num_ext.h"
#include "common/string_ext.h"
#include "core/actions/profiles_action.h"
#include "l10n/app_localizations.h"

namespace vantrel {

QString exportFileName(const QString& label, const QString& fallback) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(label.size());
    for (const QChar c : label) {
        // Refused characters are dropped, not replaced: "a/b: c. " becomes "ab c. ", and the trims
        // below leave "ab c".
        if (refused.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        name.append(c);
    }
    name = name.trimmed();
    // Windows drops trailing dots and blanks, so "a." and "a" name one file.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
    // A label such as "..." has nothing left by now and gives the fallback.
    return name.isEmpty() ? fallback : name;
}

QString findResultText(std::optional<int> index, int count, const QString& noneText) {
    if (!index || count <= 0) return noneText;
    // The index counts from zero: index 1 of 3 matches reads "2/3".
    return QStringLiteral("%1/%2").arg(*index + 1).arg(count);
}

bool editorSaveEnabled(const QString& text, const QString& content, const QString& title, const QString& initialTitle) {
    return !(text == content && title == initialTitle);
}

QString limitEditorTitle(const QString& title) { return title.left(kEditorTitleMaxLength); }

// With 3 of 10 characters selected an editable text offers all four entries, a read-only one just
// copy and selectAll. selectAll is left out when nothing or the whole text is selected.
QStringList editorContextEntries(int selectedLength, int textLength, bool readOnly) {
    QStringList entries;
    const bool selected = selectedLength > 0;
    if (selected) entries << QStringLiteral("copy");
    if (!readOnly) entries << QStringLiteral("paste");
    if (selected && !readOnly) entries << QStringLiteral("cut");
    if (selected && selectedLength < textLength) entries << QStringLiteral("selectAll");
    return entries;
}

std::optional<QString> importUrlError(const QString& text) {
    const auto& l = AppLocalizations::current();
    // Tested before isUrl() so that an empty field gets its own message.
    if (text.isEmpty()) return l.emptyTip(l.value());
    if (!isUrl(text)) return l.urlTip(l.value());
    return std::nullopt;
}

std::optional<QString> profileNameError(const QString& text) {
    if (text.isEmpty()) return AppLocalizations::current().profileNameNullValidationDesc();
    return std::nullopt;
}

std::optional<QString> profileUrlError(const QString& text) {
    const auto& l = AppLocalizations::current();
    if (text.isEmpty()) return l.profileUrlNullValidationDesc();
    if (!isUrl(text)) return l.profileUrlInvalidValidationDesc();
    return std::nullopt;
}

std::optional<QString> profileIntervalError(const QString& text) {
    const auto& l = AppLocalizations::current();
    if (text.isEmpty()) return l.profileAutoUpdateIntervalNullValidationDesc();
    // The number itself is not needed, only whether the text is a whole one: "60" passes, "1.5"
    // does not.
    bool ok = false;
    (void)text.toLongLong(&ok);
    if (!ok) return l.profileAutoUpdateIntervalInvalidValidationDesc();
    return std::nullopt;
}

QString fileInfoDesc(qint64 size, const QDateTime& lastModified, const QDateTime& now) {
    return traffic(double(size)).show() + QStringLiteral("  ·  ") + lastUpdateTimeDesc(lastModified, now);
}

QCoro::Task<std::vector<UpdatingMessage>> updateAllProfiles(ProfilesAction& action, std::vector<Profile> profiles) {
    std::vector<std::pair<Profile, QCoro::Task<>>> running;
    // Tasks start at once: every download runs while the first is awaited.
    for (Profile& profile : profiles) {
        if (profile.url.isEmpty()) continue;
        QCoro::Task<> task = action.updateProfile(profile, true);
        running.emplace_back(std::move(profile), std::move(task));
    }
    std::vector<UpdatingMessage> failures;
    // Awaited in list order, so the messages follow the list whichever download ends first. A task
    // that failed earlier holds its exception until it is awaited here.
    for (auto& [profile, task] : running) {
        try {
            co_await std::move(task);
        } catch (const AppError& e) {
            // The error's own text, with its reason when it gives one.
            const QString text = e.reason().isEmpty() ? errorText(e) : errorText(e) + QLatin1Char('\n') + e.reason();
            failures.push_back(UpdatingMessage{profile.realLabel(), text});
        } catch (const std::exception& e) {
            failures.push_back(UpdatingMessage{profile.realLabel(), errorText(e)});
        }
    }
    co_return failures;
}

}  // namespace vantrel
