// Messages of the core: the envelope of a reply or event, then every record
// the app reads out of one (events, proxies, traffic, delays, connections,
// providers). Texts of answers are JSON texts themselves.
#include "common/log.h"
#include "fuzz_support.h"
#include "models/core_protocol.h"
#include "models/core_reports.h"
#include "models/external_provider.h"
#include "models/group_computation.h"
#include "models/tracker_info.h"

using namespace vantrel;

namespace {

// An AppError is the expected way to reject input, so it ends the read quietly. Any other
// exception passes through and stops the fuzzer as a finding.
template <typename Read>
void tryRead(const Read& read) {
    try {
        read();
    } catch (const AppError&) {
    }
}

// Each read has its own tryRead, so a record that rejects the value does not keep the later ones
// from seeing it.
void readAnswer(const Json& data) {
    tryRead([&] {
        ComputeGroupsState state;
        state.proxiesData = ProxiesData::fromJson(data);
        (void)computeGroups(state);
    });
    tryRead([&] { (void)Traffic::fromJson(data); });
    tryRead([&] { (void)Delay::fromJson(data); });
    tryRead([&] { (void)ExternalProvider::fromJson(data); });
    tryRead([&] { (void)fromJsonValue<std::vector<ExternalProvider>>(data); });
    tryRead([&] {
        requireJsonObject(data);
        (void)jsonField<std::vector<TrackerInfo>>(data, "connections", {});
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ActionResult result;
    try {
        result = ActionResult::fromJson(parseJson(fuzz::bytesOf(data, size)));
    } catch (const AppError&) {
        return 0;
    }
    (void)result.toString();
    (void)result.toResult();
    (void)jsonValueText(result.data);
    // An event's data goes only to the reader its type selects, and the input ends there without
    // readAnswer.
    if (result.isEvent()) {
        tryRead([&] {
            const CoreEvent event = CoreEvent::fromJson(result.data);
            switch (event.type) {
            case CoreEventType::log: (void)Log::fromJson(event.data); break;
            case CoreEventType::delay: (void)Delay::fromJson(event.data); break;
            case CoreEventType::request: (void)TrackerInfo::fromJson(event.data).toString(); break;
            case CoreEventType::loaded:
            case CoreEventType::crash: (void)fromJsonValue<QString>(event.data); break;
            }
        });
        return 0;
    }
    readAnswer(result.data);
    // A text answer is read twice, first as the string it is, then as the JSON inside it: "[]" is
    // a string for the first pass and an empty array for the second. Parsing sits inside tryRead,
    // so a text that is not JSON counts as rejected. Only one level is unwrapped.
    if (result.data.is_string()) {
        tryRead([&] { readAnswer(parseJson(fromStd(result.data.get<std::string>()))); });
    }
    return 0;
}
