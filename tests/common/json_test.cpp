/*
 * Pins how JSON values turn into typed fields, ordered maps and sets, times and integers, and how
 * values print as text. The field and container tests parse a small literal, read it through the
 * helpers and compare the typed value or the text written back. Optional fields that are absent
 * fall back to a default, while a wrong kind raises FormatError. Containers keep their order when
 * written but ignore it when compared.
 */
#include <gtest/gtest.h>

#include "common/json.h"
#include "common/text_form.h"
#include "enum/enums.h"

using namespace vantrel;

TEST(JsonFields, AbsentOrNullGiveTheDefaultAndWrongKindsFail) {
    const Json obj = Json::parse(R"({"s": "x", "n": null, "i": 3, "f": 1.5, "whole": 2.0, "b": true, "l": [1, 2]})");
    EXPECT_EQ(jsonField<QString>(obj, "s", "d"), "x");
    EXPECT_EQ(jsonField<QString>(obj, "n", "d"), "d");
    EXPECT_EQ(jsonField<QString>(obj, "absent", "d"), "d");
    EXPECT_EQ(jsonField<int>(obj, "i", 0), 3);
    // A double with no fraction passes as an int, so 2.0 reads as 2, while the 1.5 under f is
    // refused rather than cut.
    EXPECT_EQ(jsonField<int>(obj, "whole", 0), 2);
    EXPECT_DOUBLE_EQ(jsonField<double>(obj, "i", 0), 3.0);
    EXPECT_EQ(jsonField<std::vector<int>>(obj, "l", {}), (std::vector<int>{1, 2}));
    EXPECT_EQ(jsonOptional<bool>(obj, "n"), std::nullopt);
    EXPECT_EQ(jsonOptional<bool>(obj, "b"), true);
    EXPECT_THROW(jsonField<int>(obj, "f", 0), FormatError);
    EXPECT_THROW(jsonField<QString>(obj, "i", ""), FormatError);
    EXPECT_THROW(jsonField<bool>(obj, "s", false), FormatError);
    EXPECT_THROW(jsonField<std::vector<QString>>(obj, "l", {}), FormatError);
    EXPECT_THROW(jsonRequired<QString>(obj, "absent"), FormatError);
    EXPECT_THROW(jsonField<LogLevel>(obj, "s", LogLevel::info), FormatError);
}

TEST(JsonMaps, KeepTheirKeyOrderAndCompareByContent) {
    const Json obj = Json::parse(R"({"z": "1", "a": "2", "m": "3"})");
    const auto map = fromJsonValue<OrderedMap<QString, QString>>(obj);
    EXPECT_EQ(map.keys(), (std::vector<QString>{"z", "a", "m"}));
    EXPECT_EQ(dumpJson(toJsonValue(map)), R"({"z":"1","a":"2","m":"3"})");
    const OrderedMap<QString, QString> reordered{{"a", "2"}, {"m", "3"}, {"z", "1"}};
    EXPECT_EQ(map, reordered);
    OrderedMap<QString, QString> changed = reordered;
    // Assigning to a key already present changes its value in place, so a stays first.
    changed.insert_or_assign("a", "9");
    EXPECT_NE(map, changed);
    EXPECT_EQ(changed.keys(), (std::vector<QString>{"a", "m", "z"}));
}

TEST(JsonTimes, IsoTextsRoundTrip) {
    // A local time is written without a suffix and read back as local, while a UTC time ends in Z.
    // The 120 milliseconds are padded to six digits.
    const QDateTime local(QDate(2025, 1, 31), QTime(8, 5, 9, 120), Qt::LocalTime);
    EXPECT_EQ(toIsoDateTime(local), "2025-01-31T08:05:09.120000");
    EXPECT_EQ(parseIsoDateTime(toIsoDateTime(local)), local);
    const QDateTime utc(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(toIsoDateTime(utc), "2024-05-01T10:00:00.000000Z");
    EXPECT_EQ(parseIsoDateTime("2024-05-01T10:00:00Z"), utc);
    // Noon at +02:00 is 10:00 UTC; QDateTime compares instants, so the differing offsets do not
    // matter.
    EXPECT_EQ(parseIsoDateTime("2024-05-01T12:00:00+02:00"), utc);
    EXPECT_THROW(parseIsoDateTime("yesterday"), FormatError);
    EXPECT_THROW(parseJson(QStringLiteral("{\"a\":")), FormatError);
}

TEST(TextForms, ValuesPrintLikeTheirRecords) {
    EXPECT_EQ(textOf(std::vector<int>{1, 2}), "[1, 2]");
    EXPECT_EQ(textOf(std::vector<QString>{}), "[]");
    EXPECT_EQ(textOf(std::optional<int>()), "null");
    EXPECT_EQ(textOf(1.0), "1.0");
    EXPECT_EQ(textOf(0.1), "0.1");
    EXPECT_EQ(textOf(std::map<QString, bool>{{"a", true}}), "{a: true}");
    EXPECT_EQ(textOf(std::set<int>{2, 1}), "{1, 2}");
    EXPECT_EQ(textOf(std::chrono::seconds(3)), "0:00:03.000000");
    // One day plus 1 ms: the hours run on past 23 instead of turning into days.
    EXPECT_EQ(textOf(std::chrono::milliseconds(86'400'000 + 1)), "24:00:00.001000");
    EXPECT_EQ(textOf(Mode::global), "Mode.global");
    EXPECT_EQ(RecordText("P").field("a", 1).field("b", QStringLiteral("x")).str(), "P(a: 1, b: x)");
}

#include "common/ordered_set.h"

TEST(JsonNumbers, FractionsAreCutWhereAnIntegerIsTakenFromAnyNumber) {
    const Json obj = Json::parse(R"({"a": 3.7, "b": -2.5, "c": 4, "s": "4"})");
    EXPECT_EQ(jsonNumAsInt(obj, "a", 0), 3);
    // Cutting goes toward zero, so -2.5 gives -2, where rounding down would give -3.
    EXPECT_EQ(jsonNumAsInt(obj, "b", 0), -2);
    EXPECT_EQ(jsonNumAsInt(obj, "c", 0), 4);
    EXPECT_EQ(jsonNumAsInt(obj, "absent", 9), 9);
    EXPECT_EQ(jsonOptionalNumAsInt(obj, "absent"), std::nullopt);
    EXPECT_THROW(jsonNumAsInt(obj, "s", 0), FormatError);
}

TEST(JsonSets, KeepOrderAndCompareByContent) {
    // The second b is dropped and the first keeps its place.
    const auto set = fromJsonValue<OrderedSet<QString>>(Json::parse(R"(["b", "a", "b"])"));
    EXPECT_EQ(set.items(), (std::vector<QString>{"b", "a"}));
    EXPECT_EQ(dumpJson(toJsonValue(set)), R"(["b","a"])");
    EXPECT_EQ(set, (OrderedSet<QString>{"a", "b"}));
    EXPECT_NE(set, (OrderedSet<QString>{"a"}));
}

TEST(JsonNumbers, HugeNumbersStopAtTheIntegerRange) {
    // C++ leaves the cast of a double outside the integer's range undefined, so such values must
    // stop at the nearest end. The last one is 2^64 - 1, held as unsigned; it must give the
    // maximum, not wrap to -1.
    const Json obj = Json::parse(R"({"big": 1e300, "small": -1e300, "huge": 18446744073709551615})");
    EXPECT_EQ(jsonNumAsInt(obj, "big", 0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(jsonNumAsInt(obj, "small", 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(jsonNumAsInt(obj, "huge", 0), std::numeric_limits<std::int64_t>::max());
}
