/*
 * Checks the order keys that indexing() makes: texts whose plain comparison gives the list order,
 * so an item can go between two others without changing their keys. Fixed tables pin exact keys
 * and error texts, with a null end standing for an open side. The last test feeds generated keys
 * back in as neighbours and checks that each new one falls strictly between them.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "errors/errors.h"
#include "common/indexing.h"

using namespace vantrel;

namespace {
std::optional<QString> k(const char* s) { return s ? std::optional<QString>(QString::fromLatin1(s)) : std::nullopt; }

// Without a throw the placeholder comes back, which matches no expected text and so fails the
// comparison.
QString errorOf(const char* a, const char* b) {
    try {
        indexing().generateKeyBetween(k(a), k(b));
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}
}  // namespace

TEST(OrderKeys, KnownKeys) {
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    // Digits run 0-9, A-Z, a-z, so a9 is followed by aA, and az rolls over to the longer b00.
    // Between a0 and a1 the middle of 62 digits is index 31, V; between a0V and a1 it is 46.5,
    // rounded up to 47, l.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "a0"}, {"a0", nullptr, "a1"},  {"a9", nullptr, "aA"},  {"az", nullptr, "b00"},
        {"Zz", nullptr, "a0"},    {nullptr, "a0", "Zz"},  {"a0", "a1", "a0V"},    {"a0", "a0V", "a0G"},
        {"a0V", "a1", "a0l"},     {"b00", nullptr, "b01"}, {nullptr, "a0V", "a0"}, {"a1", "a2", "a1V"},
        {nullptr, "Zz", "Zy"},    {"zzzzzzzzzzzzzzzzzzzzzzzzzzz", nullptr, "zzzzzzzzzzzzzzzzzzzzzzzzzzzV"},
        {nullptr, "A00000000000000000000000000V", "A00000000000000000000000000G"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indexing().generateKeyBetween(k(c.a), k(c.b)), c.expected)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(OrderKeys, ErrorTexts) {
    EXPECT_EQ(errorOf("a0", "a0"), "Second order key must be greater than the first: a0, a0");
    EXPECT_EQ(errorOf("a1", "a0"), "Second order key must be greater than the first: a1, a0");
    // The head a takes exactly one digit: a00 leaves a fraction ending in zero, and a alone has no
    // digit.
    EXPECT_EQ(errorOf("a00", nullptr), "Invalid order key: a00");
    EXPECT_EQ(errorOf("a", nullptr), "Invalid order key: a");
    EXPECT_EQ(errorOf("+1", nullptr), "Invalid order key head: +");
    EXPECT_EQ(errorOf(nullptr, "A00000000000000000000000000"), "Invalid order key: A00000000000000000000000000");
}

TEST(OrderKeys, NKeys) {
    EXPECT_EQ(indexing().generateNKeysBetween(3), (std::vector<QString>{"a0", "a1", "a2"}));
    EXPECT_TRUE(indexing().generateNKeysBetween(0).empty());
    const auto many = indexing().generateNKeysBetween(200);
    // is_sorted accepts equal neighbours, so the set size is what proves the keys distinct.
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
    EXPECT_EQ(std::set<QString>(many.begin(), many.end()).size(), 200u);
}

TEST(OrderKeys, RandomInsertionsKeepTheListSorted) {
    QRandomGenerator random(1234);
    std::vector<QString> keys = {indexing().generateKeyBetween(std::nullopt, std::nullopt)};
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive; the extra one lets at equal the size, which appends.
        const int at = int(random.bounded(int(keys.size()) + 1));
        const std::optional<QString> before = at > 0 ? std::optional(keys[std::size_t(at - 1)]) : std::nullopt;
        const std::optional<QString> after = at < int(keys.size()) ? std::optional(keys[std::size_t(at)]) : std::nullopt;
        const QString key = indexing().generateKeyBetween(before, after);
        if (before) {
            ASSERT_LT(*before, key);
        }
        if (after) {
            ASSERT_LT(key, *after);
        }
        keys.insert(keys.begin() + at, key);
    }
}
