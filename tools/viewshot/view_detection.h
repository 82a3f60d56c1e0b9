#pragma once

namespace vantrel {

// Puts a scripted world under the detection page for its pictures: answers
// as a working exit would give them, either all at once (`finish`) or with
// the slower checks still under way; `proxyTaken` has another program hold
// the system proxy.
void installDetectionPictureWorld(bool finish, bool proxyTaken);

}  // namespace vantrel
