/*
 * Builds notices whose display time follows from the length of their text.
 */
#include "common/common_message.h"

#include <algorithm>

#include "common/utils.h"

namespace vantrel {

CommonMessage CommonMessage::make(const QString& text) {
    return CommonMessage{utils().uuidV4(), text, readingTime(text), std::nullopt};
}

Millis CommonMessage::readingTime(const QString& text) {
    // Rounds up: 61 characters give 120 / 60 = 2 durations, and empty text still gets 1.
    const qsizetype durations = std::clamp<qsizetype>((text.size() + kCharsPerDuration - 1) / kCharsPerDuration, 1,
                                                      kMaxDurations);
    return timings().noticeDuration * durations;
}

}  // namespace vantrel
