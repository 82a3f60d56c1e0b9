/*
 * Pins the messages exchanged with the core: replies and events coming in, requests going out. A
 * reply is read into ActionResult, which either turns into a Result or, when it is an event, has
 * its data read again as a CoreEvent. Requests go the other way, with their parameters packed as
 * JSON text inside the outer JSON. The exact key names and error texts matter, so they are
 * compared as text.
 */
#include <gtest/gtest.h>

#include "models/core_protocol.h"

using namespace vantrel;

namespace {
// Returns the message of a refused read, or the marker <read> when nothing was thrown, so a
// wrongly accepted input shows up as a plain text difference. Exceptions that are not an AppError
// pass through.
QString readError(const char* text) {
    try {
        ActionResult::fromJson(Json::parse(text));
    } catch (const AppError& e) {
        return e.message();
    }
    return "<read>";
}
}  // namespace

TEST(ActionResultRead, CodesIdsAndData) {
    const auto plain = ActionResult::fromJson(Json::parse(R"({"method": "getProxies", "data": {"a": 1}, "id": "x"})"));
    // A reply without a code counts as a success, and so does one whose code is null.
    EXPECT_EQ(plain.code, ResultType::success);
    EXPECT_EQ(plain.id, "x");
    EXPECT_FALSE(plain.isEvent());
    EXPECT_EQ(ActionResult::fromJson(Json::parse(R"({"method": "crash", "code": null})")).code, ResultType::success);
    EXPECT_TRUE(ActionResult::fromJson(Json::parse(R"({"method": "crash"})")).data.is_null());

    const auto failed = ActionResult::fromJson(Json::parse(R"({"method": "getConfig", "data": "bad yaml", "id": "g", "code": -1})"));
    // On failure the data becomes the message. Text is used as it stands, a missing value becomes
    // the word null, and an object is written as compact JSON.
    EXPECT_EQ(failed.toResult(), Result<Json>::error("bad yaml"));
    EXPECT_EQ(ActionResult::fromJson(Json::parse(R"({"method": "getConfig", "code": -1})")).toResult().message, "null");
    EXPECT_EQ(ActionResult::fromJson(Json::parse(R"({"method": "getConfig", "data": {"k": [1]}, "code": -1})")).toResult().message,
              R"({"k":[1]})");
    EXPECT_EQ(ActionResult::fromJson(Json::parse(R"({"method": "getConfig", "data": {"k": 2}})")).toResult(),
              Result<Json>::success(Json::parse(R"({"k": 2})")));
}

TEST(ActionResultRead, RefusesWhatItCannotRead) {
    EXPECT_EQ(readError(R"({"method": "getProxies", "code": 1})"), "`1` is not one of the supported values: 0, -1");
    // A missing method and an unknown one give different messages, and both list the supported
    // names in order. A method added at either end of that list changes the texts expected here.
    EXPECT_TRUE(readError(R"({"data": 1})").startsWith("A value must be provided. Supported values: message, initClash, "));
    EXPECT_TRUE(readError(R"({"method": "nope"})").startsWith("`nope` is not one of the supported values: message, "));
    EXPECT_TRUE(readError(R"({"method": "nope"})").endsWith("getAndroidVpnOptions, getCurrentProfileName"));
    EXPECT_THROW(ActionResult::fromJson(Json::parse(R"({"method": "crash", "id": 5})")), FormatError);
}

TEST(CoreEvents, OnlyAnEmptyIdMarksAnEvent) {
    const auto reply = ActionResult::fromJson(Json::parse(R"({"method": "message", "data": {"type": "loaded", "data": "providerA"}, "id": ""})"));
    ASSERT_TRUE(reply.isEvent());
    const CoreEvent event = CoreEvent::fromJson(reply.data);
    EXPECT_EQ(event.type, CoreEventType::loaded);
    EXPECT_EQ(event.data, Json("providerA"));
    // An id that is absent does not make an event; it must be present and empty.
    EXPECT_FALSE(ActionResult::fromJson(Json::parse(R"({"method": "message", "data": {"type": "loaded"}})")).isEvent());
    try {
        CoreEvent::fromJson(Json::parse(R"({"type": "tick"})"));
        // Reached only when the read did not throw, and then it ends the test as failed.
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), "`tick` is not one of the supported values: log, delay, request, loaded, crash");
    }
}

TEST(Requests, ParametersTravelAsOneJsonText) {
    // The data field is a string that holds JSON, not a nested object, so its quotes are escaped
    // and the receiver has to parse twice.
    const Action init{ActionMethod::initClash, encodeParams(InitParams{"/home/u/app", 10}), "initClash#1"};
    const Json wire = init.toJson();
    EXPECT_EQ(dumpJson(wire), R"({"method":"initClash","data":"{\"home-dir\":\"/home/u/app\",\"version\":10}","id":"initClash#1"})");
    const Json inner = Json::parse(wire["data"].get<std::string>());
    EXPECT_EQ(inner["home-dir"], "/home/u/app");

    EXPECT_EQ(dumpJson(ChangeProxyParams{"Proxy", "a"}.toJson()), R"({"group-name":"Proxy","proxy-name":"a"})");
    SetupParams setup{{{"Proxy", "a"}, {"Auto", "b"}}, "http://t.test/generate_204"};
    // The selected map keeps the order of insertion: Proxy stays before Auto although it sorts
    // after it.
    EXPECT_EQ(dumpJson(setup.toJson()), R"({"selected-map":{"Proxy":"a","Auto":"b"},"test-url":"http://t.test/generate_204"})");
    EXPECT_EQ(dumpJson(UpdateGeoDataParams{"GEOIP", "GEOIP.dat"}.toJson()), R"({"geo-type":"GEOIP","geo-name":"GEOIP.dat"})");
}

TEST(Requests, UpdateParamsCopyThePatch) {
    PatchClashConfig patch;
    patch.mixedPort = 7891;
    patch.mode = Mode::global;
    // The route mode is needed besides the patch because the tun settings sent are worked out from
    // both, as the last check shows.
    const UpdateParams params = UpdateParams::fromPatch(patch, RouteMode::config);
    const Json j = params.toJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"tun", "mixed-port", "allow-lan", "find-process-mode", "mode", "log-level",
                                              "ipv6", "tcp-concurrent", "external-controller", "unified-delay"}));
    EXPECT_EQ(j["mixed-port"], 7891);
    EXPECT_EQ(j["mode"], "global");
    EXPECT_EQ(j["external-controller"], "");  // closed is the empty text, not null
    EXPECT_EQ(params.tun, patch.tun.getRealTun(RouteMode::config));
}
