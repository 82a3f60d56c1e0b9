#pragma once

#include <QString>

namespace vantrel {

// The display text of a physical key, by its USB HID usage code (page in the
// upper 16 bits: 0x00070004 is A); "Unknown" for keys without a label.
QString keyboardKeyLabel(qint64 usbHidUsage);
// How many keys have a label.
int knownKeyLabelCount();

}  // namespace vantrel
