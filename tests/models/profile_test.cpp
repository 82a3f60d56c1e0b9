/*
 * Fixes how subscription info and profiles are read, written and labelled, mostly by comparing
 * exact values and exact JSON text. The header parser is lenient and turns unusable fields into 0,
 * while the JSON readers throw FormatError on a wrong kind of value. Profiles go through toJson
 * and fromJson and must come back equal, so key names, key order and units are settled here. The
 * last tests cover label collisions and lookup by id in a plain list.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "models/profile.h"

using namespace vantrel;

// Keys must match exactly: a capital letter or a space before the equals sign loses the field,
// while a space after it is accepted. In "upload=5=6" the value ends at the second equals sign.
TEST(SubscriptionInfoTest, ReadsTheUserinfoHeader) {
    struct Case {
        std::optional<QString> header;
        SubscriptionInfo expected;
    };
    // Expected values stand in the order upload, download, total, expire, with 0 for unknown. Hex
    // is accepted, so 0x10 reads as 16, but 1.5 gives 0 instead of being cut to 1.
    const std::vector<Case> cases = {
        {QStringLiteral("upload=100; download=200; total=900; expire=170"), {100, 200, 900, 170}},
        {QStringLiteral("upload=100; download=200; total=900; expire=170;"), {100, 200, 900, 170}},
        {QStringLiteral(""), {}},
        {std::nullopt, {}},
        {QStringLiteral("upload=abc; total=5"), {0, 0, 5, 0}},
        {QStringLiteral("Upload=5"), {}},
        {QStringLiteral("upload =5"), {}},
        {QStringLiteral("upload= 5"), {5, 0, 0, 0}},
        {QStringLiteral("upload=5=6"), {5, 0, 0, 0}},
        // Negative amounts and times mean nothing: the field stays unknown, the others count.
        {QStringLiteral("upload=7; total=-1; expire=-5"), {7, 0, 0, 0}},
        {QStringLiteral("download=-0x10; total=-9223372036854775808"), {}},
        {QStringLiteral("total=5; total=-1"), {}},  // the later, negative value wins
        {QStringLiteral("total=1.5"), {}},
        {QStringLiteral("upload=1; upload=2; foo=3"), {2, 0, 0, 0}},
        {QStringLiteral("upload=1; upload=x"), {}},  // the later, unreadable value wins
        {QStringLiteral("total=0x10; expire=+7"), {0, 0, 16, 7}},
        {QStringLiteral("total=99999999999999999999"), {}},  // beyond 64 bits
        {QStringLiteral("; ;upload; =4; download=3"), {0, 3, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubscriptionInfo::formHString(c.header), c.expected) << c.header.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(SubscriptionInfoTest, JsonForm) {
    const SubscriptionInfo info{1, 2, 3, 4};
    EXPECT_EQ(dumpJson(info.toJson()), R"({"upload":1,"download":2,"total":3,"expire":4})");
    // JSON numbers are cut, so 1.9 becomes 1; null and absent keys become 0. Text in place of a
    // number throws, unlike in the header.
    EXPECT_EQ(SubscriptionInfo::fromJson(Json::parse(R"({"upload": 1.9, "total": null})")), (SubscriptionInfo{1, 0, 0, 0}));
    EXPECT_THROW(SubscriptionInfo::fromJson(Json::parse(R"({"upload": "1"})")), FormatError);
    EXPECT_EQ(info.toString(), "SubscriptionInfo(upload: 1, download: 2, total: 3, expire: 4)");
}

TEST(ProfileTest, NormalProfileAndItsJson) {
    const Profile profile = Profile::normal(QStringLiteral("https://example.test/sub"));
    EXPECT_GT(profile.id, 0);
    EXPECT_NE(Profile::normal().id, profile.id);
    const Json j = profile.toJson();
    // The order counts as well as the names: a JSON type that sorted its keys would put autoUpdate
    // first and fail.
    const std::vector<std::string> keys = {"id", "label", "currentGroupName", "url", "lastUpdateDate",
                                           "autoUpdateDuration", "subscriptionInfo", "autoUpdate", "selectedMap",
                                           "unfoldSet", "overwriteType", "scriptId", "order"};
    std::vector<std::string> written;
    for (auto it = j.begin(); it != j.end(); ++it) written.push_back(it.key());
    EXPECT_EQ(written, keys);
    // The duration is stored in microseconds: 24 * 3600 * 1,000,000 = 86,400,000,000.
    EXPECT_EQ(j["autoUpdateDuration"], 86400000000LL);
    EXPECT_EQ(j["overwriteType"], "standard");
    EXPECT_EQ(j["label"], "");
    EXPECT_TRUE(j["lastUpdateDate"].is_null());
    EXPECT_TRUE(j["subscriptionInfo"].is_null());
    EXPECT_EQ(Profile::fromJson(j), profile);
    EXPECT_FALSE(QFileInfo::exists(profile.file()));
}

TEST(ProfileTest, FullRoundTripKeepsMapAndSetOrder) {
    Profile profile = Profile::normal(QStringLiteral("u"), QStringLiteral("Work"));
    profile.currentGroupName = QStringLiteral("Proxy");
    // The JSON text carries no offset, so the reader must take it as local time for the round trip
    // to compare equal.
    profile.lastUpdateDate = QDateTime(QDate(2025, 1, 31), QTime(8, 5, 9), Qt::LocalTime);
    profile.subscriptionInfo = SubscriptionInfo{1, 2, 3, 4};
    profile.autoUpdate = false;
    // Both containers are filled out of alphabetical order, so one that sorted its entries would
    // fail the dumps below.
    profile.selectedMap = {{QStringLiteral("b"), QStringLiteral("x")}, {QStringLiteral("a"), QStringLiteral("y")}};
    profile.unfoldSet = {QStringLiteral("z"), QStringLiteral("a")};
    profile.overwriteType = OverwriteType::script;
    profile.scriptId = 42;
    profile.order = 3;
    const Json j = profile.toJson();
    EXPECT_EQ(j["lastUpdateDate"], "2025-01-31T08:05:09.000000");
    EXPECT_EQ(dumpJson(j["selectedMap"]), R"({"b":"x","a":"y"})");
    EXPECT_EQ(dumpJson(j["unfoldSet"]), R"(["z","a"])");
    EXPECT_EQ(Profile::fromJson(j), profile);
    EXPECT_EQ(Profile::fromJson(j).toJson(), j);
    EXPECT_TRUE(profile.toString().startsWith(QStringLiteral("Profile(id: %1, label: Work, currentGroupName: Proxy, url: u, "
                                                             "lastUpdateDate: 2025-01-31 08:05:09.000, autoUpdateDuration: 24:00:00.000000, ")
                                                  .arg(profile.id)))
        << profile.toString().toStdString();
}

TEST(ProfileTest, JsonReaderDefaultsAndFailures) {
    // Fractions are cut: 7.9 gives id 7 and 1000.5 gives 1000 microseconds. A null optional key
    // takes its default, which for autoUpdate is true, so null must not be read as false.
    const Profile read = Profile::fromJson(Json::parse(
        R"({"id": 7.9, "autoUpdateDuration": 1000.5, "label": null, "autoUpdate": null, "unfoldSet": ["a", "a"], "order": 2.7})"));
    EXPECT_EQ(read.id, 7);
    EXPECT_EQ(read.autoUpdateDuration, std::chrono::microseconds(1000));
    EXPECT_EQ(read.label, "");
    EXPECT_TRUE(read.autoUpdate);
    EXPECT_EQ(read.unfoldSet.size(), 1u);
    EXPECT_EQ(read.order, 2);
    EXPECT_EQ(read.overwriteType, OverwriteType::standard);

    // id and autoUpdateDuration are required, as the first two cases show. The later cases supply
    // both, so the throw comes from the one field under test.
    for (const char* bad : {
             R"({"autoUpdateDuration": 1})",
             R"({"id": 1})",
             R"({"id": "1", "autoUpdateDuration": 1})",
             R"({"id": 1, "autoUpdateDuration": 1, "overwriteType": "Custom"})",
             R"({"id": 1, "autoUpdateDuration": 1, "selectedMap": {"g": 1}})",
             R"({"id": 1, "autoUpdateDuration": 1, "unfoldSet": "a"})",
             R"({"id": 1, "autoUpdateDuration": 1, "subscriptionInfo": []})",
             R"({"id": 1, "autoUpdateDuration": 1, "lastUpdateDate": "yesterday"})",
         })
        EXPECT_THROW(Profile::fromJson(Json::parse(bad)), FormatError) << bad;
}

TEST(ProfileTest, LabelsAndKeys) {
    Profile profile = Profile::normal(QString(), QStringLiteral("   "));
    // A label of only spaces counts as blank, so the id stands in for it; otherwise the trimmed
    // label is returned.
    EXPECT_EQ(profile.realLabel(), QString::number(profile.id));
    profile.label = QStringLiteral("  Home ");
    EXPECT_EQ(profile.realLabel(), "Home");
    EXPECT_EQ(profile.updatingKey(), QStringLiteral("profile_%1").arg(profile.id));
    EXPECT_TRUE(profile.file().endsWith(QStringLiteral("/profiles/%1.yaml").arg(profile.id)));
}

TEST(ProfilesTest, OptimizeLabelSkipsTakenLabels) {
    const auto make = [](qint64 id, const char* label) {
        Profile p;
        p.id = id;
        p.label = QString::fromUtf8(label);
        return p;
    };
    // For a new "A", the name is taken by id 1 and "A(1)" by id 2, so the counter goes on to 2.
    // Labels are compared trimmed, so " A " collides too and loses its spaces.
    const std::vector<Profile> list = {make(1, "A"), make(2, "A(1)"), make(3, "   "), make(4, "B")};
    struct Case {
        Profile profile;
        QString expected;
    };
    const std::vector<Case> cases = {
        {make(9, "A"), QStringLiteral("A(2)")},
        {make(9, " A "), QStringLiteral("A(2)")},
        {make(1, "A"), QStringLiteral("A")},      // its own earlier version
        {make(9, " C "), QStringLiteral(" C ")},  // free labels stay as given
        {make(9, "  "), QStringLiteral("  ")},
        {make(4, "  "), QStringLiteral("  ")},
    };
    for (const auto& c : cases) EXPECT_EQ(optimizeLabel(list, c.profile).label, c.expected) << c.profile.toString().toStdString();

    // A blank label stands for the id, which may itself be taken as a label.
    const std::vector<Profile> withIdLabel = {make(1, "9")};
    // Profile 9 would show as "9", which profile 1 already uses, so the suffix is added to the id
    // text and stored as the label.
    EXPECT_EQ(optimizeLabel(withIdLabel, make(9, "")).label, "9(1)");
}

TEST(ProfilesTest, GetProfile) {
    Profile a = Profile::normal();
    Profile b = Profile::normal();
    b.label = QStringLiteral("b");
    const std::vector<Profile> list = {a, b};
    EXPECT_EQ(getProfile(list, b.id), b);
    // No id and an unmatched id both give nullopt, not an error.
    EXPECT_EQ(getProfile(list, std::nullopt), std::nullopt);
    EXPECT_EQ(getProfile(list, 12345), std::nullopt);
}
