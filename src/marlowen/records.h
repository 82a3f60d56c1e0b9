#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "common/json.h"
#include "enum/enum_traits.h"

// The service's records as the client reads them from its answers. Every
// reader is lenient (see lenient.h): a missing or odd member gives the
// field's default and never fails the record.

namespace vantrel {

// "¥" and the cents as yuan with two decimals (1234 gives "¥12.34").
QString marlowenYuanText(qint64 cents);

// The signed-in user's account, from the "data" object of "/user/getSubscribe".
struct MarlowenUser {
    qint64 u = 0;               // bytes uploaded
    qint64 d = 0;               // bytes downloaded
    qint64 transferEnable = 0;  // allowance in bytes
    std::optional<qint64> expiredAt;  // seconds since the epoch
    std::optional<QString> planName;
    std::optional<QString> email;
    std::optional<qint64> deviceLimit;

    static constexpr const char* kTypeName = "MarlowenUser";
    static MarlowenUser fromJson(const Json& j);

    // What is left of the allowance, within 0 and the allowance.
    qint64 remain() const;
    // remain over the allowance, within 0.0 and 1.0; 0 without an allowance.
    double remainRatio() const;

    QString toString() const;
    bool operator==(const MarlowenUser&) const = default;
};

// The service's guest configuration ("/guest/comm/config").
struct MarlowenClientConfig {
    bool isEmailVerify = false;
    bool isCaptcha = false;
    QString captchaType = QStringLiteral("recaptcha-v3");
    std::optional<QString> recaptchaV3SiteKey;
    std::optional<QString> turnstileSiteKey;

    static constexpr const char* kTypeName = "MarlowenClientConfig";
    static MarlowenClientConfig fromJson(const Json& j);
    QString toString() const;
    bool operator==(const MarlowenClientConfig&) const = default;
};

struct MarlowenTrialStatus {
    bool eligible = false;
    bool hasActivePaidPlan = false;

    static constexpr const char* kTypeName = "MarlowenTrialStatus";
    static MarlowenTrialStatus fromJson(const Json& j);
    QString toString() const;
    bool operator==(const MarlowenTrialStatus&) const = default;
};

struct MarlowenTicketMessage {
    QString message;
    bool isMe = false;
    qint64 createdAt = 0;  // seconds since the epoch

    static constexpr const char* kTypeName = "MarlowenTicketMessage";
    static MarlowenTicketMessage fromJson(const Json& j);
    QString toString() const;
    bool operator==(const MarlowenTicketMessage&) const = default;
};

struct MarlowenTicket {
    qint64 id = 0;
    QString subject;
    qint64 status = 0;       // 1: closed
    qint64 replyStatus = 0;  // 1: waiting for support
    qint64 createdAt = 0;    // seconds since the epoch
    std::vector<MarlowenTicketMessage> messages;

    static constexpr const char* kTypeName = "MarlowenTicket";
    static MarlowenTicket fromJson(const Json& j);
    bool isClosed() const { return status == 1; }
    bool isWaitingForSupport() const { return replyStatus == 1; }
    QString toString() const;
    bool operator==(const MarlowenTicket&) const = default;
};

struct MarlowenNotice {
    qint64 id = 0;
    QString title;
    QString content;  // HTML written by the service
    std::optional<qint64> createdAt;
    std::vector<QString> tags;

    static constexpr const char* kTypeName = "MarlowenNotice";
    static MarlowenNotice fromJson(const Json& j);
    QString toString() const;
    bool operator==(const MarlowenNotice&) const = default;
};

// One day of traffic.
struct MarlowenTrafficLog {
    qint64 recordAt = 0;  // seconds since the epoch
    qint64 u = 0;
    qint64 d = 0;

    static constexpr const char* kTypeName = "MarlowenTrafficLog";
    static MarlowenTrafficLog fromJson(const Json& j);
    QString toString() const;
    bool operator==(const MarlowenTrafficLog&) const = default;
};

struct MarlowenInviteData {
    std::vector<QString> codes;
    qint64 invitedCount = 0;
    qint64 commission = 0;  // cents

    static constexpr const char* kTypeName = "MarlowenInviteData";
    static MarlowenInviteData fromJson(const Json& j);
    std::optional<QString> firstCode() const;
    QString toString() const;
    bool operator==(const MarlowenInviteData&) const = default;
};

struct MarlowenOrder {
    QString tradeNo;
    QString planName;
    qint64 totalAmount = 0;  // cents
    qint64 status = 0;
    qint64 createdAt = 0;  // seconds since the epoch; 0 when unknown

    static constexpr const char* kTypeName = "MarlowenOrder";
    static MarlowenOrder fromJson(const Json& j);
    QString statusText() const;
    QString amountText() const;
    QString toString() const;
    bool operator==(const MarlowenOrder&) const = default;
};

struct MarlowenPayMethod {
    qint64 id = 0;  // 0 stands for the account balance
    QString name;
    std::optional<QString> icon;

    static constexpr const char* kTypeName = "MarlowenPayMethod";
    static MarlowenPayMethod fromJson(const Json& j);
    QString toString() const;
    bool operator==(const MarlowenPayMethod&) const = default;
};

#define MARLOWEN_CHECKOUT_KIND(X) X(balance) X(url) X(qrcode) X(error)
VANTREL_ENUM(MarlowenCheckoutKind, MARLOWEN_CHECKOUT_KIND)

// How a checkout started: paid from the balance, a link to open, a content
// to show as a QR code, or the text of why it did not start.
struct MarlowenCheckoutResult {
    MarlowenCheckoutKind kind = MarlowenCheckoutKind::error;
    QString message;

    static constexpr const char* kTypeName = "MarlowenCheckoutResult";
    static MarlowenCheckoutResult balance() { return {MarlowenCheckoutKind::balance, QString()}; }
    static MarlowenCheckoutResult url(const QString& link) { return {MarlowenCheckoutKind::url, link}; }
    static MarlowenCheckoutResult qrcode(const QString& content) { return {MarlowenCheckoutKind::qrcode, content}; }
    static MarlowenCheckoutResult error(const QString& text) { return {MarlowenCheckoutKind::error, text}; }
    QString toString() const;
    bool operator==(const MarlowenCheckoutResult&) const = default;
};

// A sign-in or sign-up: the token on success, else the text for the user.
struct MarlowenAuthResult {
    std::optional<QString> token;
    std::optional<QString> message;

    static constexpr const char* kTypeName = "MarlowenAuthResult";
    static MarlowenAuthResult success(const QString& token) { return {token, std::nullopt}; }
    static MarlowenAuthResult error(const QString& message) { return {std::nullopt, message}; }
    bool isSuccess() const { return token.has_value(); }
    // The token prints as hidden.
    QString toString() const;
    bool operator==(const MarlowenAuthResult&) const = default;
};

}  // namespace vantrel
