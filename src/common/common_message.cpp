#include "common/common_message.h"

#include "common/utils.h"

namespace vantrel {

CommonMessage CommonMessage::make(const QString& text) {
    return CommonMessage{utils().uuidV4(), text, timings().noticeDuration, std::nullopt};
}

}  // namespace vantrel
