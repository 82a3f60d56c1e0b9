// The simplified and traditional Chinese texts as the accessors give them:
// templates with their arguments, texts over several lines, marks and
// punctuation that are easy to lose, and the words the two catalogs choose
// differently. Each case runs in a process of its own (ctest).

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "l10n/app_localizations.h"
#include "l10n/message_lookup.h"

using namespace vantrel;

namespace {

using Cases = std::vector<std::pair<QString, const char*>>;

// A mismatch does not stop the loop, so one run reports all the wrong texts of a case. The
// expected side is UTF-8 and is converted explicitly.
void expectTexts(const Cases& cases) {
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, QString::fromUtf8(expected));
}

// A template that no accessor serves, looked up by its key.
QString templateText(const char* key, const QVariantList& arguments) {
    // Goes past the accessors to the lookup they share a catalog with. Unlike lookupKey(), it
    // takes arguments, which are placed by their order in the list.
    return lookupMessage(QString(), QString::fromLatin1(key), arguments);
}

// Selects the catalog by language and country, with no script given; the traditional fixture does
// the reverse, giving the script and no country.
class SimplifiedChinese : public ::testing::Test {
protected:
    void SetUp() override {
        AppLocalizations::load({QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")});
        // Checked first because a fallback to another catalog would otherwise show up as a long
        // list of wrong texts. A fatal failure in SetUp() makes the test framework skip the test
        // body.
        ASSERT_EQ(currentCatalog()->localeName(), "zh_CN");
    }
    // Initialized before SetUp() runs, so it has to remain valid when load() changes the catalog.
    const AppLocalizations& l = AppLocalizations::current();
};

class TraditionalChinese : public ::testing::Test {
protected:
    void SetUp() override {
        AppLocalizations::load({QStringLiteral("zh"), QStringLiteral("Hant"), std::nullopt});
        // Confirms that the script alone leads to this catalog and not to the simplified one,
        // which has the same language code.
        ASSERT_EQ(currentCatalog()->localeName(), "zh_Hant");
    }
    const AppLocalizations& l = AppLocalizations::current();
};

}  // namespace

TEST_F(SimplifiedChinese, TemplatesPlaceTheirArgumentsExactly) {
    // Numbers are placed without digit grouping, so 1234567 stays one run of digits. An empty
    // argument leaves no gap, as in the deleteTip row. Sums of two accessors check that texts
    // shown side by side read as one sentence, including the punctuation where they meet.
    expectTexts({
        // One form for every count, the number in plain digits.
        {l.daysAgo(1), "1 天前"},
        {l.daysAgo(5), "5 天前"},
        {l.yearsAgo(0), "0 年前"},
        {l.hoursAgo(21), "21 小时前"},
        {l.minutesAgo(1), "1 分钟前"},
        {l.monthsAgo(12), "12 个月前"},
        {l.details("策略组"), "策略组详情"},
        {l.nullTip("代理"), "暂无代理"},
        {l.portTip("混合端口"), "混合端口 必须在 1024 到 49151 之间"},
        {l.deleteTip(""), "确定删除当前吗？"},
        {l.existsTip("名称"), "名称当前已存在"},
        {l.invalidSubRule("R1"), "R1 是一个无效的SUB_RULE"},
        {l.mwPortHeldByOther("nginx", 1234567) + l.mwPortHeldByOther2(),
         "nginx 占用了 1234567，导致Marlowen核心无法绑定 —— 这正是「界面显示已连接但上不了网」类问题，"
         "也是最难排查的一种。可以在「设置 → 网络」中换一个未被占用的端口。"},
        {l.mwVersionBuildWith("2.0.1", 45), "版本: 2.0.1+45"},
        {l.mwVersionTapToCheck("2.0.1"), "v2.0.1 · 点击检查更新"},
        {templateText("mwLoadFailedWithCode", {"超时", 502}), "加载失败:超时(code 502)"},
        {l.mwTapToDisconnectWith("3 MB/s"), "轻触断开  ·  3 MB/s"},
        {l.mwCurrentPlanPrefixWith("专业版"), "当前套餐: 专业版 · "},
        {l.mwCancelOrderConfirm("A1"), "确定取消订单「A1」?"},
        {l.mwDeviceInfoWith("Acme", "X1", "14"), "设备: Acme X1 · Android 14"},
        {l.mwLocalPortNum(0), "本地端口 0"},
        {l.mwActivateFailedWith("超时"), "开通失败: 超时"},
        {l.mwOtherProxyRunningSkipTun("ProxyA"), "检测到其他代理正在运行(ProxyA)，本次暂不启用Marlowen TUN"},
        {l.mwPlanDeviceLimitWith(3) + l.mwDeviceLimitHint(), "套餐可同时连接 3 台设备；如提示连接数超限，请彻底退出其他客户端后重新连接"},
        {templateText("selectedCountTitle", {3}), "已选择 3 项"},
    });
}

TEST_F(SimplifiedChinese, TextsOverSeveralLinesHoldRealLineBreaks) {
    // The breaks differ in kind: a single one starts a new line, a double one a new paragraph. The
    // third dialog piece depends on the break that ends mwGlobalModeDialog2, which is why its two
    // trailing breaks are part of the expected text.
    expectTexts({
        {l.mwFeedbackBodyWith("连不上", "版本: 2"), "连不上\n\n=== 诊断信息(自动附带) ===\n版本: 2"},
        {l.mwAboutTagline(), "Marlowen marlowen · 美国住宅 IP 代理\n稳定连接 ChatGPT、Claude、OKX 等全球服务"},
        {l.mwNoTicketsHint(), "还没有工单\n遇到问题可以在「反馈问题 / 上传日志」提交"},
        {l.mwGlobalModeDialog2(), "国内网站自动分流。\n\n"},
        {l.mwScanWithPhoneHint(), "请用手机支付宝 / 微信扫码支付。\n完成后本页会自动到账。"},
        {templateText("locationPermissionGuide", {"Vantrel"}),
         "1. 打开 系统设置 > 隐私与安全性\n2. 选择 定位服务\n3. 在右侧列表中找到并勾选 Vantrel\n\n"
         "完成设置后，返回应用即可正常使用。感谢您的配合。"},
    });
    const QString globalMode = l.mwGlobalModeDialog1() + l.mwGlobalModeDialog2() + l.mwGlobalModeDialog3() +
                               l.mwGlobalModeDialog4();
    // The searched text starts before the paragraph break and ends after it, so it is found only
    // if the pieces join with the break intact and nothing added.
    EXPECT_TRUE(globalMode.contains(QString::fromUtf8("不再按 AI／银行／国内网站自动分流。\n\n如果"))) << globalMode.toStdString();
}

TEST_F(SimplifiedChinese, VocabularyMarksAndNamesStayAsWritten) {
    // Punctuation is mixed on purpose in the expected texts: the routing entry has full-width
    // brackets, while Shadowrocket and the withdrawal entry have half-width ones. Replacing one
    // kind by the other across the catalog would fail here. "Fallback" and "URL" stay in Latin
    // letters.
    expectTexts({
        {l.profile(), "配置"},
        {l.proxies(), "线路"},
        {l.tools(), "我的"},
        {l.mwSignOut(), "退出登录"},
        {l.mwPlan(), "套餐"},
        {l.mwSmartRoutingRecommended(), "智能分流（推荐）"},
        {l.lookupKey("connecting"), "连接中..."},
        {l.mwDirectModeSummary(), "\u26A0\uFE0F 直连模式 · 未加速，流量未经节点（不安全）"},
        {l.mwOauthSuccessHtmlHead(), "<div><h2 style=\"margin:0 0 8px;font-weight:600\">登录成功</h2>"},
        {l.mwOauthSuccessHtmlBody(), "<p style=\"opacity:.7;margin:0\">请返回 Marlowen 应用继续</p></div>"},
        {l.mwShadowrocket(), "Shadowrocket(小火箭)"},
        {l.mwWithdrawMethod(), "提现方式(支付宝 / 微信 / USDT)"},
        {l.mwVantrelOriginal(), "Vantrel(原版)"},
        {l.mrwMyAccount(), "Marlowen 账号"},
        {l.mwMihomoCore(), "mihomo 内核"},
        {l.fallback(), "Fallback"},
        {l.url(), "URL"},
    });
    // Only the mark and the blank after it are pinned here, not the sentence that follows.
    EXPECT_TRUE(l.mwActivatedTapCircle().startsWith(QString::fromUtf8("\u2705 ")));
    // The asterisks are part of the stored text and have to come through the accessor unchanged.
    EXPECT_TRUE(l.mwTunUnaffectedNote().contains(QString::fromUtf8("**不受影响**")));
}

TEST_F(SimplifiedChinese, KeysBuiltAtRunTimeFindTheirTexts) {
    // The keys keep the spelling of the values they are built from, such as the capital P in
    // "routeMode_bypassPrivate", because the lookup needs the exact key.
    const std::pair<const char*, const char*> cases[] = {
        {"action_start", "启动/停止"},        {"action_tun", "虚拟网卡"},
        {"restoreStrategy_override", "覆盖"}, {"routeMode_bypassPrivate", "绕过私有路由地址"},
        {"fruitSaladScheme", "果缤纷"},       {"tonalSpotScheme", "调性点缀"},
        {"expand", "标准"},                   {"tab", "标签页"},
        {"logsDesc", "日志捕获记录"},         {"zh_CN", "中文简体"},
        // No key names the traditional catalog: the picker shows its own name.
        {"zh_Hant", "zh_Hant"},
    };
    // The key is printed on failure, since several of the texts alone would not tell which row was
    // wrong.
    for (const auto& [key, text] : cases) EXPECT_EQ(l.lookupKey(key), QString::fromUtf8(text)) << key;
}

TEST_F(TraditionalChinese, TemplatesPlaceTheirArgumentsExactly) {
    // Several rows use the arguments of the simplified test, so the catalogs can be compared: the
    // load failure has a full-width colon and brackets here, half-width ones there. Placement may
    // differ from English as well: for "Link copied" the argument comes first, but in 已複製連結 it
    // comes last.
    expectTexts({
        {l.daysAgo(1), "1 天前"},
        {l.daysAgo(5), "5 天前"},
        {l.minutesAgo(0), "0 分鐘前"},
        {l.monthsAgo(1), "1 個月前"},
        {l.details("策略組"), "策略組詳情"},
        {l.nullTip("代理"), "暫無代理"},
        {l.portTip("混合端口"), "混合端口 必須在 1024 到 49151 之間"},
        {l.emptyTip(""), "不能為空"},
        {l.mwPortHeldByOther("nginx", 1234567),
         "nginx 佔用了 1234567，令Marlowen核心無法綁定 —— 這正是「介面顯示已連線但上不到網」"},
        {templateText("mwLoadFailedWithCode", {"逾時", 502}), "載入失敗：逾時（code 502）"},
        {l.mwVersionBuildWith("2.0.1", 45), "版本：2.0.1+45"},
        {l.mwTapToDisconnectWith("3 MB/s"), "輕觸中斷  ·  3 MB/s"},
        {l.mwCurrentPlanPrefixWith("專業版"), "目前方案：專業版 · "},
        {l.mwCopiedSuffix("連結"), "已複製連結"},
        {l.mwLocalPortNum(7890), "本機連接埠 7890"},
        {templateText("mwPublicTrafficOnOtherTun", {"utun3"}), "公網流量正在走 utun3，但並非Marlowen的虛擬網卡 —— "},
        {l.mwSystemProxySingleSlot("ProxyA", 27890) + l.mwTunUnaffectedNote(),
         "系統代理全機只有一份設定，後寫者勝 —— 目前指向 ProxyA，並非Marlowen的 27890。"
         "你的上網**不受影響**，因為Marlowen正在走虛擬網卡。"},
    });
}

TEST_F(TraditionalChinese, TextsOverSeveralLinesHoldRealLineBreaks) {
    // The payment hint breaks after a comma, in the middle of a sentence, so a break cannot be
    // assumed to follow a full stop. The data collection text is a base text and keeps its own
    // vocabulary, such as 信息 where the diagnostics heading above it has 資訊.
    expectTexts({
        {l.mwFeedbackBodyWith("連不上", "版本：2"), "連不上\n\n=== 診斷資訊（自動附上） ===\n版本：2"},
        {l.mwNoTicketsHint(), "還沒有工單\n遇到問題可以在「意見反映 / 上傳日誌」提交"},
        {l.lookupKey("mwPayHereOrScanHint"), "本機可按下方「開啟付款」直接付款，\n或用其他裝置掃碼。完成後自動到帳。"},
        {l.lookupKey("dataCollectionContent"),
         "本應用使用 Firebase Crashlytics 收集崩潰信息以改進應用穩定性。\n"
         "收集的數據包括設備信息和崩潰詳情，不包含個人敏感數據。\n您可以在設置中關閉此功能。"},
    });
    // The same four pieces as in the simplified test, joined in the same order; the paragraph
    // break must fall at the same point of the sentence.
    const QString globalMode = l.mwGlobalModeDialog1() + l.mwGlobalModeDialog2() + l.mwGlobalModeDialog3() +
                               l.mwGlobalModeDialog4();
    EXPECT_TRUE(globalMode.contains(QString::fromUtf8("不再按 AI／銀行／國內網站自動分流。\n\n如果"))) << globalMode.toStdString();
}

// The base texts and the service texts name the same things with different words.
TEST_F(TraditionalChinese, BaseAndServiceTextsKeepTheirOwnWords) {
    // Neighbouring rows pair a base text with a service text of like meaning: 已連接 beside 已連線, 重置
    // beside 重設, 超時 beside 逾時. Making the wording uniform would break the base side, whose length
    // is tied to the simplified catalog. Some pairs differ by a single character, such as 開啓 and
    // 開啟, or by the width of a slash, as in the two purchase labels.
    expectTexts({
        {l.connection(), "連接"},
        {l.connections(), "連接"},
        {l.lookupKey("connected"), "已連接"},
        {l.mwConnected(), "已連線"},
        {l.account(), "賬號"},
        {l.mwUserCenter(), "用戶中心"},
        {l.reset(), "重置"},
        {l.mwReset(), "重設"},
        {l.lookupKey("timeout"), "超時"},
        {l.mwTimeout(), "逾時"},
        {l.settings(), "設置"},
        {l.lookupKey("mwOpenSystemSettings"), "開啟系統設定"},
        {l.lookupKey("turnOn"), "開啓"},
        {l.mwNotEnabled(), "未開啟"},
        {l.icon(), "圖片"},
        {l.onlyIcon(), "僅圖標"},
        {l.importUrl(), "通過URL導入"},
        {l.lookupKey("importFromURL"), "從URL導入"},
        {l.override(), "覆寫"},
        {l.lookupKey("restoreStrategy_override"), "覆蓋"},
        {l.mwBuyOrRenew(), "購買 / 續費"},
        {l.mwBuyRenewShort(), "購買／續費"},
        {l.mwLogOut(), "登出"},
        {l.mwSignOutConfirm(), "確定要登出目前帳戶嗎？"},
        {l.lookupKey("tunDesc"), "開啟後 Telegram、部分遊戲和 App 才能用（首次需輸入密碼授權）；不開只有瀏覽器等能上網"},
        {l.lookupKey("desc"), "基於ClashMeta的多平台代理客户端，簡單易用，開源無廣告。"},
    });
}

TEST_F(TraditionalChinese, MarksNamesAndRunTimeKeysStayAsWritten) {
    // Full-width punctuation applies to the visible words only: the style attributes keep their
    // plain colons and semicolons, or the markup would stop working. The action_start row keeps 啓,
    // the variant used by the base texts, and zh_CN is looked up as a message key here, giving the
    // name of the other catalog's language.
    expectTexts({
        {l.mwActivatedTapCircle(), "\u2705 已開通，按中間圓圈即可連線"},
        {l.mwDirectModeSummary(), "\u26A0\uFE0F 直連模式 · 未加速，流量未經節點（不安全）"},
        {l.mwOauthSuccessHtmlHead(), "<div><h2 style=\"margin:0 0 8px;font-weight:600\">登入成功</h2>"},
        {l.mwOauthSuccessHtmlBody(), "<p style=\"opacity:.7;margin:0\">請返回 Marlowen 應用程式繼續</p></div>"},
        {l.mwShadowrocket(), "Shadowrocket（小火箭）"},
        {l.mwVantrelOriginal(), "Vantrel（原版）"},
        {l.mwResidentialIpProfile(), "Marlowen 住宅 IP"},
        {l.entries(), "個條目"},
        {l.lookupKey("action_start"), "啓動/停止"},
        {l.lookupKey("zh_CN"), "中文簡體"},
        {l.fallback(), "Fallback"},
        {l.url(), "URL"},
    });
}
