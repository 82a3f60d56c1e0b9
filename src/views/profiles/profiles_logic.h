#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "models/list_view_records.h"
#include "models/profile.h"

namespace vantrel {

class ProfilesAction;

// The code editor's title takes at most this many characters.
inline constexpr int kEditorTitleMaxLength = 20;

// A profile's label made safe as a proposed file name: no path separators,
// no characters Windows refuses in names, no control characters, and no
// trailing dots or blanks. A label with nothing left gives `fallback`.
QString exportFileName(const QString& label, const QString& fallback);

// The find bar's result: "none" without a current match, else "2/3".
QString findResultText(std::optional<int> index, int count, const QString& noneText);

// The editor's save button: enabled unless both the text and the title are as opened.
bool editorSaveEnabled(const QString& text, const QString& content, const QString& title, const QString& initialTitle);

// The title as typed, cut to the limit.
QString limitEditorTitle(const QString& title);

// The context menu's entries, in order, of "copy", "paste", "cut", "selectAll".
QStringList editorContextEntries(int selectedLength, int textLength, bool readOnly);

// What the import dialog says of a typed URL, or none when it is one.
std::optional<QString> importUrlError(const QString& text);

// The edit form's checks; none when the value passes.
std::optional<QString> profileNameError(const QString& text);
std::optional<QString> profileUrlError(const QString& text);
std::optional<QString> profileIntervalError(const QString& text);

// "1.5 KB  ·  3 minutes ago".
QString fileInfoDesc(qint64 size, const QDateTime& lastModified, const QDateTime& now = QDateTime::currentDateTime());

// Updates every URL profile of the list at once and waits for all; file
// profiles are left alone. Each failure is one message: the profile's
// label and the error's own text.
QCoro::Task<std::vector<UpdatingMessage>> updateAllProfiles(ProfilesAction& action, std::vector<Profile> profiles);

}  // namespace vantrel
