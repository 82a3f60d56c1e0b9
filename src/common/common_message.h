#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "common/text_form.h"
#include "common/timings.h"

namespace vantrel {

// The action a notice offers: a button label and what pressing it does.
struct MessageAction {
    QString label;
    std::shared_ptr<const std::function<void()>> action;  // compared by identity

    bool operator==(const MessageAction&) const = default;
    QString toString() const { return QStringLiteral("(%1, Closure)").arg(label); }
};

// One notice of the app's notice queue.
struct CommonMessage {
    QString id;  // a fresh UUID v4: two notices with the same text differ
    QString text;
    Millis duration = 3s;
    std::optional<MessageAction> actionState;

    // A notice with a fresh id, shown for the standard duration, or longer
    // when its text takes longer to read.
    static CommonMessage make(const QString& text);
    // The standard duration reads kCharsPerDuration characters; a longer
    // text gets as many durations as it needs, up to kMaxDurations.
    static constexpr qsizetype kCharsPerDuration = 60;
    static constexpr qsizetype kMaxDurations = 8;
    static Millis readingTime(const QString& text);

    bool operator==(const CommonMessage&) const = default;
    QString toString() const {
        return RecordText(QStringLiteral("CommonMessage"))
            .field("id", id)
            .field("text", text)
            .field("duration", duration)
            .field("actionState", actionState)
            .str();
    }
};

}  // namespace vantrel
