/*
 * Tests the helpers behind utils() and a few constants, mostly as input and expected output. The
 * parsers are checked for what they accept and also for what they do with absent, incomplete or
 * malformed text: some return nullopt, while the version comparison throws. Generated values such
 * as ids and random texts cannot be predicted, so they are checked by pattern, length and
 * character range over repeated calls.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include "common/constants.h"
#include "errors/errors.h"
#include "common/utils.h"

using namespace vantrel;

TEST(UtilsVersions, Compare) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 1.10 is above 1.9.9. Absent parts and an absent build count as
    // 0, which makes "2" equal to "2.0.0+0", and a fourth part is ignored.
    const std::vector<Case> cases = {
        {"1.2.3", "1.2.3+5", -1}, {"1.10", "1.9.9", 1}, {"2", "2.0.0+0", 0}, {"1.2.3", "1.2.3", 0},
        {"0.9.0+3", "0.9.0+2", 1}, {"1.2.3.9", "1.2.3.1", 0}, {"3.0.0", "10.0.0", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(utils().compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // The parts before the x tie at 1.2, so the third has to be read and throws. In the next case
    // all three tie, which makes the build decide.
    EXPECT_THROW(utils().compareVersions("1.2.x", "1.2.3"), FormatError);
    EXPECT_THROW(utils().compareVersions("1.2.3+b", "1.2.3"), FormatError);
    // Only the parts it reads must be numbers.
    EXPECT_EQ(utils().compareVersions("1.2.3+b", "1.2.4"), -1);
    EXPECT_EQ(utils().compareVersions("2.x", "1.0+y"), 1);
}

TEST(UtilsLocale, PartsOfALocaleText) {
    EXPECT_EQ(utils().getLocaleForString("en"), (LocaleSpec{"en", "", ""}));
    // With two parts, the second can belong to either field: Hant goes to the middle one and CN to
    // the last.
    EXPECT_EQ(utils().getLocaleForString("zh_Hant"), (LocaleSpec{"zh", "Hant", ""}));
    EXPECT_EQ(utils().getLocaleForString("zh_CN"), (LocaleSpec{"zh", "", "CN"}));
    EXPECT_EQ(utils().getLocaleForString("zh_Hant_TW"), (LocaleSpec{"zh", "Hant", "TW"}));
    EXPECT_EQ(utils().getLocaleForString("a_b_c_d"), std::nullopt);
    EXPECT_EQ(utils().getLocaleForString(std::nullopt), std::nullopt);
}

TEST(UtilsLabels, NextOverwriteLabel) {
    // A number in brackets at the very end is raised by one. Otherwise "(1)" is appended, as when
    // text follows the brackets or they hold no digits.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Home", "Home(1)"},   {"Home(1)", "Home(2)"}, {"Home(99)", "Home(100)"}, {"Home(100)", "Home(101)"},
        {"(7)", "(8)"},        {"Home (1) x", "Home (1) x(1)"}, {"", "(1)"}, {"a(b)", "a(b)(1)"},
    };
    for (const auto& [label, next] : cases) EXPECT_EQ(utils().getOverwriteLabel(label), next) << label.toStdString();
}

TEST(UtilsDisposition, FileNameOfAHeader) {
    EXPECT_EQ(utils().getFileNameForDisposition("attachment; filename*=UTF-8''my%20profile.yaml"), "my profile.yaml");
    EXPECT_EQ(utils().getFileNameForDisposition("attachment; filename=\"plain name.yaml\""), "plain name.yaml");
    // The parameter name is matched regardless of case, and the value needs no quotes.
    EXPECT_EQ(utils().getFileNameForDisposition("attachment; FileName=abc"), "abc");
    // The encoded filename* wins although the plain filename comes first. The bytes E4 B8 AD are
    // the UTF-8 form of U+4E2D.
    EXPECT_EQ(utils().getFileNameForDisposition("attachment; filename=a; filename*=UTF-8''%E4%B8%AD.yaml"),
              QStringLiteral("\u4E2D.yaml"));
    EXPECT_EQ(utils().getFileNameForDisposition("attachment"), std::nullopt);
    EXPECT_EQ(utils().getFileNameForDisposition(std::nullopt), std::nullopt);
    // A filename* without the separator falls back to filename.
    EXPECT_EQ(utils().getFileNameForDisposition("attachment; filename*=broken; filename=x"), "x");
}

TEST(UtilsAddress, WifiFirstThenIPv4) {
    using I = NetworkInterfaceInfo;
    // A Wi-Fi interface goes ahead of an earlier Ethernet one, even when it has only IPv6
    // addresses; its first address is taken.
    EXPECT_EQ(Utils::pickLocalIpAddress({I{"Ethernet", {"192.168.1.5"}}, I{"Wi-Fi", {"fe80::2", "2001:db8::1"}}}),
              "fe80::2");
    // Without Wi-Fi, an IPv4 address on a later interface beats the IPv6 addresses found before
    // it.
    EXPECT_EQ(Utils::pickLocalIpAddress({I{"vEthernet", {"2001:db8::9"}}, I{"Ethernet 2", {"2001:db8::1", "10.0.0.2"}}}),
              "10.0.0.2");
    EXPECT_EQ(Utils::pickLocalIpAddress({I{"wlan0", {}}, I{"lan", {}}}), "");
    EXPECT_TRUE((I{"en0", {}}).isWifi());
    EXPECT_FALSE((I{"en1", {}}).isWifi());
}

TEST(UtilsIds, RequestIdsAndUuids) {
    static const QRegularExpression requestId(QStringLiteral("^\\d{16}[a-z]{8}$"));
    // The third group must start with the version digit 4, and the fourth with 8, 9, a or b, the
    // variant bits of a random UUID.
    static const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(requestId.match(utils().id()).hasMatch());
        EXPECT_TRUE(uuid.match(utils().uuidV4()).hasMatch());
    }
    EXPECT_NE(utils().uuidV4(), utils().uuidV4());
}

TEST(UtilsTexts, RandomStringReleaseNotesAndFileNames) {
    for (int i = 0; i < 50; ++i) {
        const QString text = utils().generateRandomString();
        // size() counts UTF-16 units; each character allowed below fits in one, so these bounds
        // also hold for characters.
        EXPECT_GE(text.size(), 20);
        EXPECT_LE(text.size(), 200);
        for (QChar c : text)
            EXPECT_TRUE((c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5) || (c.isLetterOrNumber() && c.unicode() < 128));
    }
    // The heading yields no entry, and the carriage returns must not end up in the texts.
    EXPECT_EQ(utils().parseReleaseBody("## Changes\r\n- first\r\n-  second\n- \n-third\n"),
              (std::vector<QString>{"first", "second", "-third"}));  // "\\s*" reaches into the next line
    EXPECT_TRUE(utils().parseReleaseBody(std::nullopt).empty());

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(utils().getBackupFileName(), "Marlowen marlowen_backup_" + today + ".zip");
    EXPECT_EQ(utils().logFile(), "Marlowen marlowen_" + today + ".log");
    EXPECT_EQ(utils().controlSingleActivator(), QKeySequence(QStringLiteral("Ctrl+W")));
}

TEST(Constants, PipeNameAndLayout) {
    // Unescaped, this is the Windows pipe prefix, the name and a number from 0 to 9999 without
    // leading zeros.
    static const QRegularExpression pipe(QStringLiteral("^\\\\\\\\\\.\\\\pipe\\\\VantrelCore_(0|[1-9]\\d{0,3})$"));
    EXPECT_TRUE(pipe.match(windowsPipeName()).hasMatch()) << windowsPipeName().toStdString();
    // The number must stay the same between calls, or two users of the name would end up at
    // different pipes.
    EXPECT_EQ(windowsPipeName(), windowsPipeName());
    EXPECT_DOUBLE_EQ(getWidgetHeight(1), 80);
    // Height is not proportional to the argument: 2 gives 14 more than twice 80, yet 0 must still
    // give 0.
    EXPECT_DOUBLE_EQ(getWidgetHeight(2), 174);
    EXPECT_DOUBLE_EQ(getWidgetHeight(0), 0);
    EXPECT_EQ(listHeaderPadding(), QMarginsF(16, 24, 8, 8));
}
