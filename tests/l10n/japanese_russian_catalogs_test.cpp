// The Japanese and Russian catalogs: texts that must read exactly so, the
// Russian plural forms, and the writing rules that hold across each catalog.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include "l10n/app_localizations.h"
#include "l10n/message_lookup.h"

using namespace vantrel;
using nlohmann::json;

namespace {

// The path needs VANTREL_L10N_DIR to be a string literal, because the compiler joins it to
// "/catalogs/". A file that can't be opened leaves the buffer empty, and json::parse throws on
// empty text; at() throws when "messages" is absent. A wrong path therefore fails the test instead
// of letting the loops over the keys pass with nothing to check.
json readMessages(const std::string& locale) {
    std::ifstream in(VANTREL_L10N_DIR "/catalogs/" + locale + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str()).at("messages");
}

// The literal texts of an entry: the simple text, or each template or plural
// form with its arguments marked by U+0000.
std::vector<std::string> textsOf(const json& entry) {
    // A null entry is neither a string nor an object, so it yields no texts and the callers' inner
    // loops do nothing for it.
    std::vector<std::string> texts;
    if (entry.is_string()) texts.push_back(entry.get<std::string>());
    if (!entry.is_object()) return texts;
    for (const auto& [name, pieces] : entry.items()) {
        // The value under "args" is not a text, so it is left out before it could be joined like
        // one.
        if (name == "args") continue;
        std::string text;
        // Strings among the pieces are literal text; each other piece stands for an argument and
        // adds one NUL. The count constructor is needed because std::string("\0") would be empty.
        // A number followed by " дн." gives the NUL and then " дн.".
        for (const auto& piece : pieces) text += piece.is_string() ? piece.get<std::string>() : std::string(1, '\0');
        texts.push_back(text);
    }
    return texts;
}

// rfind() from position 0 can only match at the start, so the rest of the text isn't scanned.
// "mrwExpiry" does not start with "mw", which keeps those two key groups apart in the checks
// below.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The optional is dereferenced unchecked, so pass only texts that localeFromText() can split, such
// as "ja". Loading switches the catalog for the whole process: accessors, lookupKey() and
// message() all answer from the locale loaded last.
const AppLocalizations& load(const char* locale) {
    return AppLocalizations::load(*localeFromText(QString::fromLatin1(locale)));
}

// A key that has no accessor, looked up with its arguments.
QString message(const char* key, const QVariantList& arguments) {
    // The English text is passed as null, so the call relies on the key alone; load() must have
    // run first for the wanted locale.
    return lookupMessage(QString(), QString::fromLatin1(key), arguments);
}

// The text is computed while the list of cases is being built, so the locale must be loaded before
// the list is written out. The expected side stays as UTF-8 bytes until it is compared.
struct Quoted {
    QString text;
    const char* expected;
};

// EXPECT_EQ doesn't stop the loop, so one run reports every text that differs. A failure points to
// this line and not to the case, which has to be found by the two texts printed.
void expectQuoted(const std::vector<Quoted>& cases) {
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, QString::fromUtf8(expected));
}

// Keys whose text is the English one, in each catalog.
const std::set<std::string> kSameAsEnglishInBoth{
    "action_tun", "tun", "url", "mwAlipay", "mwWeChat", "mwShadowrocket", "mwDouyin", "batteryOptimizationDesc",
    "ignoreBatteryOptimization", "excludeSsids", "excludeSsidsDesc", "ssidsEmpty", "locationPermission",
    "locationPermissionDesc", "locationPermissionRequired", "locationPermissionGuide", "onDemand", "onDemandDesc",
    "prerequisites", "createProfile", "mrwChooseAvatar", "mrwExpiry", "mrwMyAccount", "mrwNotLoggedIn",
    "mrwPermanent", "mrwRemainTotal"};

// Starts from a copy of the shared set and widens it for one locale; another locale gets the
// shared set alone. The locale is wrapped in std::string because == on two char pointers would
// compare addresses.
std::set<std::string> sameAsEnglish(const char* locale) {
    std::set<std::string> keys = kSameAsEnglishInBoth;
    if (std::string(locale) == "ja") keys.insert("ruleActionGeositeDesc");
    if (std::string(locale) == "ru") {
        keys.insert({"logcat", "mwBaidu", "mwBilibili", "mwTaobao", "mwResidentialIpProfile"});
    }
    return keys;
}

}  // namespace

// The rule works in both directions: a listed key must stay equal to the English entry and an
// unlisted one must differ from it. Translating a listed key thus means taking it off the list as
// well. A key that English lacks makes english.at() throw, which also fails the test.
TEST(JapaneseRussianCatalogs, EveryKeyHasItsOwnTextExceptThoseKeptInEnglish) {
    const json english = readMessages("en");
    for (const char* locale : {"ja", "ru"}) {
        const auto keptInEnglish = sameAsEnglish(locale);
        const json messages = readMessages(locale);
        for (const auto& [key, entry] : messages.items()) {
            // A null entry differs from the English one and would pass the inequality below, so it
            // has to be caught here.
            EXPECT_FALSE(entry.is_null()) << locale << ": " << key;
            if (keptInEnglish.contains(key)) {
                EXPECT_EQ(entry, english.at(key)) << locale << ": " << key;
            } else {
                // Whole JSON entries are compared, so for templates the pieces and their order
                // count, not only the words.
                EXPECT_NE(entry, english.at(key)) << locale << ": " << key;
            }
        }
    }
}

// An entry counts as a plural when it has an "other" form. Japanese may have none, since its rules
// put every count in "other" and a plain template says the same.
TEST(JapaneseRussianCatalogs, OnlyTheRussianRelativeTimesArePlurals) {
    const std::set<std::string> relativeTimes{"minutesAgo", "hoursAgo", "daysAgo", "monthsAgo", "yearsAgo"};
    const json japanese = readMessages("ja");
    for (const auto& [key, entry] : japanese.items()) {
        EXPECT_FALSE(entry.is_object() && entry.contains("other")) << key;
    }
    const json russian = readMessages("ru");
    for (const auto& [key, entry] : russian.items()) {
        const bool plural = entry.is_object() && entry.contains("other");
        // Comparing the two booleans catches both mistakes: a relative time without plural forms,
        // and plural forms on a key outside the set.
        EXPECT_EQ(plural, relativeTimes.contains(key)) << key;
        // The remaining entries may be plain strings, on which at() would throw.
        if (!plural) continue;
        EXPECT_TRUE(entry.contains("one") && entry.contains("few") && entry.contains("many")) << key;
        // Russian rules leave "other" to fractions such as 2.5, and these take the same noun form
        // as 2 to 4: "2.5 дня" like "2 дня".
        EXPECT_EQ(entry.at("other"), entry.at("few")) << key;
    }
}

// The cases cover the three forms for whole numbers. A last digit of 1 takes "one" and 2 to 4 take
// "few", unless the last two digits are 11 to 14; the rest take "many". So 21 reads "21 минута",
// but 112 ends in 12 and reads "112 минут" despite its last digit.
TEST(JapaneseRussianCatalogs, RussianRelativeTimesTakeTheFormOfTheirCount) {
    const auto& l = load("ru");
    const struct {
        int count;
        const char* minutes;
        const char* hours;
        const char* days;
        const char* months;
        // Years change the word itself in the "many" form, from "год" and "года" to "лет", so its
        // forms can't be derived from a common stem.
        const char* years;
    } cases[] = {
        {1, "1 минута назад", "1 час назад", "1 день назад", "1 месяц назад", "1 год назад"},
        {21, "21 минута назад", "21 час назад", "21 день назад", "21 месяц назад", "21 год назад"},
        {2, "2 минуты назад", "2 часа назад", "2 дня назад", "2 месяца назад", "2 года назад"},
        {3, "3 минуты назад", "3 часа назад", "3 дня назад", "3 месяца назад", "3 года назад"},
        {22, "22 минуты назад", "22 часа назад", "22 дня назад", "22 месяца назад", "22 года назад"},
        {0, "0 минут назад", "0 часов назад", "0 дней назад", "0 месяцев назад", "0 лет назад"},
        {5, "5 минут назад", "5 часов назад", "5 дней назад", "5 месяцев назад", "5 лет назад"},
        {11, "11 минут назад", "11 часов назад", "11 дней назад", "11 месяцев назад", "11 лет назад"},
        {12, "12 минут назад", "12 часов назад", "12 дней назад", "12 месяцев назад", "12 лет назад"},
        {112, "112 минут назад", "112 часов назад", "112 дней назад", "112 месяцев назад", "112 лет назад"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(l.minutesAgo(c.count), QString::fromUtf8(c.minutes));
        EXPECT_EQ(l.hoursAgo(c.count), QString::fromUtf8(c.hours));
        EXPECT_EQ(l.daysAgo(c.count), QString::fromUtf8(c.days));
        EXPECT_EQ(l.monthsAgo(c.count), QString::fromUtf8(c.months));
        EXPECT_EQ(l.yearsAgo(c.count), QString::fromUtf8(c.years));
    }
}

TEST(JapaneseRussianCatalogs, JapaneseTextsReadAsQuoted) {
    // Must come before the list below, whose texts are looked up while it is being built.
    const auto& l = load("ja");
    expectQuoted({
        {l.settings(), "設定"},
        {l.lookupKey("profiles"), "プロファイル一覧"},
        {l.addProfile(), "プロファイルを追加"},
        {l.overrideDns(), "DNS上書き"},
        {l.allowLan(), "LANを許可"},
        {l.lookupKey("connecting"), "接続中..."},
        {l.webDAVConfiguration(), "WebDAV設定"},
        {l.tools(), "ツール"},
        {l.mwMe(), "自分"},
        {l.mwExpiryDate(), "有効期限"},
        {l.mrwExpiry(), "Expires"},
        {l.mwSmartRoutingRecommended(), "スマートルーティング（推奨）"},
        {l.mwVantrelOriginal(), "Vantrel（オリジナル版）"},
        {l.mwMihomoCore(), "mihomo コア"},
        {l.mwBilibili(), "bilibili"},
        {l.mwTaobao(), "淘宝"},
        {l.mwQuarterly(), "3 か月"},
        {l.entries(), " エントリ"},
        {l.lookupKey("ja"), "日本語"},
        {l.lookupKey("action_start"), "開始/停止"},
        {l.lookupKey("fidelityScheme"), "ハイファイデリティー"},
        {l.lookupKey("min"), "最小化"},
        {l.lookupKey("logsDesc"), "ログキャプチャ記録"},
        {l.daysAgo(1), "1日前"},
        {l.daysAgo(5), "5日前"},
        {l.monthsAgo(12), "12ヶ月前"},
        {l.mwNDays(30), "30 日"},
        {l.mwNMonths(3), "3 か月"},
        {l.mwNMonths(1), "1 か月"},
        {l.details("プロキシ"), "プロキシ詳細"},
        {l.nullTip("ルール"), "まだルールはありません"},
        {l.invalidProxy("HK"), "HK は無効なプロキシです"},
        {message("selectedCountTitle", {3}), "3 項目が選択されています"},
        {l.mwPortHeldByOther("nginx", 17890),
         "nginx が 17890 を占有しているため、Marlowen のコアがバインドできません。"
         "これがまさに「接続済みと表示されるのにインターネットに繋がらない」"},
        {l.mwVersionBuildWith(QStringLiteral("2.0.0"), 15), "バージョン: 2.0.0+15"},
        {l.mwVersionTapToCheck(QStringLiteral("2.0.0")), "v2.0.0 · タップして更新を確認"},
        {message("mwLoadFailedWithCode", {QStringLiteral("timeout"), 502}), "読み込みに失敗しました: timeout（code 502）"},
        {l.mwTapToDisconnectWith("3 MB/s"), "タップして切断  ·  3 MB/s"},
        {l.mwCurrentPlanPrefixWith("Pro"), "現在のプラン: Pro · "},
        {l.mwTicketNumber(42), "チケット #42"},
        {l.mwTrafficNGb(100), "データ 100 GB"},
        {l.mwFeedbackBodyWith("接続できない", "v2"), "接続できない\n\n=== 診断情報（自動添付） ===\nv2"},
        {l.mwNoTicketsHint(),
         "チケットはまだありません\n問題がある場合は「不具合の報告 / ログ送信」から送信してください"},
        {l.mwGlobalModeDialog2(), "国内サイトごとの自動振り分けは行いません。\n\n"},
        {l.mwOauthSuccessHtmlHead(), "<div><h2 style=\"margin:0 0 8px;font-weight:600\">ログインしました</h2>"},
    });
    // Both messages share one wording, so they are compared with each other and the text isn't
    // quoted.
    EXPECT_EQ(l.mwSendFailedWith(404), l.mwSubmitFailedWith(404));
    // This text carries on the sentence that mwPortHeldByOther() breaks off after its closing
    // bracket 」, so the start of the one has to fit the end of the other.
    EXPECT_TRUE(l.mwPortHeldByOther2().startsWith(QString::fromUtf8("という、")));
}

// Counts outside the relative times have a single template. Abbreviations make this work for
// months: "мес." fits both 1 and 5, so no plural forms are needed there.
TEST(JapaneseRussianCatalogs, RussianTextsReadAsQuoted) {
    const auto& l = load("ru");
    expectQuoted({
        {l.settings(), "Настройки"},
        {l.lookupKey("profiles"), "Профили"},
        {l.proxies(), "Прокси"},
        {l.mwCurrentRoute(), "Текущий маршрут"},
        {l.outboundMode(), "Режим исходящего трафика"},
        {l.lookupKey("connecting"), "Подключение..."},
        {l.remoteDestination(), "Удалённое назначение"},
        {l.connectivity(), "Связь："},
        {l.logs(), "Логи"},
        {l.mwViewLogs(), "Просмотр журналов"},
        {l.mwUserCenter(), "Личный кабинет"},
        {l.mwVantrelOriginal(), "Vantrel (оригинал)"},
        {l.mwTransferAmountYuan(), "Сумма перевода (CNY)"},
        {l.mwResidentialIpProfile(), "Marlowen Residential IP"},
        {l.mrwRemainTotal(), "Left / total"},
        {l.lookupKey("zh_CN"), "Упрощенный китайский"},
        {l.lookupKey("action_view"), "Показать/Скрыть"},
        {l.lookupKey("restoreStrategy_override"), "Перезаписать"},
        {l.lookupKey("tonalSpotScheme"), "Тональный акцент"},
        {l.lookupKey("routeMode_bypassPrivate"), "Обход частных адресов маршрутизации"},
        {message("selectedCountTitle", {1}), "Выбрано 1 элементов"},
        {message("selectedCountTitle", {5}), "Выбрано 5 элементов"},
        {l.details("прокси"), "Детали прокси"},
        {l.emptyTip("Имя"), "Имя не может быть пустым"},
        {l.portTip("Порт"), "Порт должен быть числом от 1024 до 49151"},
        {l.mwNDays(30), "30 дн."},
        {l.mwNYears(1), "1 г."},
        {l.mwNMonths(1), "1 мес."},
        {l.mwNMonths(5), "5 мес."},
        {l.mwSpeedLimitNMbps(100), "Ограничение скорости 100 Мбит/с"},
        {l.mwTicketNumber(42), "Обращение №42"},
        {l.mwCancelOrderConfirm("A1"), "Отменить заказ «A1»?"},
        {l.mwPortHeldByOther("nginx", 17890),
         "nginx занимает 17890, поэтому ядро Marlowen не может привязаться — это и есть тот самый случай "
         "«показывает подключено, но интернета нет»,"},
        {l.mwVersionBuildWith(QStringLiteral("2.0.0"), 15), "Версия: 2.0.0+15"},
        {l.mwVersionTapToCheck(QStringLiteral("2.0.0")), "v2.0.0 · нажмите, чтобы проверить обновления"},
        {message("mwLoadFailedWithCode", {QStringLiteral("timeout"), 502}), "Не удалось загрузить: timeout (code 502)"},
        {l.mwTapToDisconnectWith("3 МБ/с"), "Нажмите, чтобы отключиться  ·  3 МБ/с"},
        {l.mwFeedbackBodyWith("Не подключается", "v2"),
         "Не подключается\n\n=== Диагностика (прикреплено автоматически) ===\nv2"},
        {l.mwNoTicketsHint(),
         "Обращений пока нет\nЕсли возникла проблема, отправьте её через «Сообщить о проблеме / отправить журналы»"},
        {l.mwGlobalModeDialog2(), "локальным сайтам.\n\n"},
        {l.mwOauthSuccessHtmlBody(),
         "<p style=\"opacity:.7;margin:0\">Вернитесь в приложение Marlowen, чтобы продолжить</p></div>"},
    });
    EXPECT_EQ(l.mwSendFailedWith(404), l.mwSubmitFailedWith(404));
    // This key is on the list of those kept in English, so the Russian catalog gives the English
    // text too, with only the application's name filled in.
    EXPECT_EQ(message("locationPermissionGuide", {QStringLiteral("Vantrel")}),
              "1. Open System Settings > Privacy & Security\n2. Choose Location Services\n3. Find and check Vantrel in "
              "the right list\n\nAfter completing the setup, return to the app and use it normally. Thank you for "
              "your cooperation.");
    // The asterisks belong to the catalog text and must survive translation around the stressed
    // words.
    EXPECT_TRUE(l.mwTunUnaffectedNote().contains(QString::fromUtf8("**не нарушен**")));
    // The sign is two code points, U+26A0 and the variation selector U+FE0F, followed by a blank;
    // a text that loses the selector no longer matches.
    EXPECT_TRUE(l.mwDirectModeSummary().startsWith(QString::fromUtf8("\u26A0\uFE0F ")));
}

// "ё" only where Russian service texts write it; quotation marks are
// guillemets, the straight ones stay inside the HTML markup.
TEST(JapaneseRussianCatalogs, RussianWritesYoOnlyInServiceTextsAndQuotesInGuillemets) {
    const json russian = readMessages("ru");
    for (const auto& [key, entry] : russian.items()) {
        for (const auto& text : textsOf(entry)) {
            // Searching bytes is enough: in UTF-8 the two bytes of "ё" can't match across the
            // border of other characters. The capital has its own bytes and needs its own search.
            const bool hasYo = text.find("ё") != std::string::npos || text.find("Ё") != std::string::npos;
            if (hasYo) {
                // The check goes one way only: a service text may do without "ё", but a text
                // outside that group may not contain it.
                EXPECT_TRUE(startsWith(key, "mw") || key == "remoteDestination") << key;
            }
            // The HTML pieces hold attributes such as style="...", which need straight quotes.
            if (!startsWith(key, "mwOauthSuccessHtml")) {
                EXPECT_EQ(text.find('"'), std::string::npos) << key;
            }
        }
    }
}

// The brand is set off by blanks from Japanese text; in service texts Latin
// words and numbers are too, in the other texts they run on.
TEST(JapaneseRussianCatalogs, JapaneseSpacingAroundLatinWordsAndNumbers) {
    // Kana and kanji; the Japanese punctuation around them is not a word.
    const QString kana = QStringLiteral("[\\x{3040}-\\x{30FF}\\x{3400}-\\x{9FFF}]");
    // arg() replaces both places of %1, so the pattern covers either order. "mihomoコア" would
    // match, "mihomo コア" does not.
    const QRegularExpression touching(QStringLiteral("[A-Za-z0-9]%1|%1[A-Za-z0-9]").arg(kana));
    // The opposite case, for texts outside the service group: "DNS 上書き" would match, "DNS上書き" does
    // not.
    const QRegularExpression spaced(QStringLiteral("[A-Za-z0-9] %1|%1 [A-Za-z0-9]").arg(kana));
    // The brand must stand at the start of the text, after a blank or after one of the listed
    // marks, and a blank must follow it. "Marlowen のコア" qualifies; the brand at the very end of a
    // text does not.
    const QRegularExpression brand(QStringLiteral("(^|[ 、（「。：])Marlowen "));
    const json japanese = readMessages("ja");
    for (const auto& [key, entry] : japanese.items()) {
        // Must come before the "mw" branch, because the HTML keys begin with "mw" too. Both groups
        // skip the brand check as well.
        if (startsWith(key, "mrw") || startsWith(key, "mwOauthSuccessHtml")) continue;
        for (const auto& text : textsOf(entry)) {
            // The conversion keeps the NUL marks. Since NUL is neither a letter nor a digit, an
            // argument beside Japanese text triggers neither pattern: "5日前" is checked as NUL plus
            // "日前".
            const QString t = QString::fromStdString(text);
            if (startsWith(key, "mw")) {
                EXPECT_FALSE(t.contains(touching)) << key << ": " << text;
            } else if (key != "portTip") {  // quoted with its blanks
                EXPECT_FALSE(t.contains(spaced)) << key << ": " << text;
            }
            // The plain count finds each brand, the pattern only those properly set off; the
            // numbers agree exactly when none is misplaced.
            EXPECT_EQ(t.count(QStringLiteral("Marlowen")), t.count(brand)) << key << ": " << text;
        }
    }
}
