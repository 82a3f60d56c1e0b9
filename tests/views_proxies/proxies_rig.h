#pragma once

#include <optional>

#include <QFile>
#include <QStringList>

#include "actions_test_support.h"
#include "support/test_support.h"
#include "views/proxies/proxies_context.h"

// The stand-in core with a small profile applied and the proxies views
// pointed at it.

namespace vantrel::test {

inline const QString kNote = QStringLiteral("━━ 剩余流量 ━━");

// With `httpNodePort`, the HTTP nodes are there; else nothing listens where the nodes are.
inline QString profileText(int extraNodes = 0, std::optional<quint16> httpNodePort = std::nullopt) {
    // Without a port each HTTP node keeps its own number (1, 4, 1000 + i). With one, all HTTP
    // nodes share it, while HK-02 and JP-01 stay on ports 2 and 3.
    const auto http = [httpNodePort](int port) { return int(httpNodePort.value_or(quint16(port))); };
    QString yaml = QStringLiteral(
                       "proxies:\n"
                       "  - {name: HK-01, type: http, server: 127.0.0.1, port: %1}\n"
                       "  - {name: HK-02, type: socks5, server: 127.0.0.1, port: 2}\n"
                       "  - {name: JP-01, type: ss, server: 127.0.0.1, port: 3}\n"
                       "  - {name: '━━ 剩余流量 ━━', type: http, server: 127.0.0.1, port: %2}\n")
                       .arg(http(1))
                       .arg(http(4));
    QString many;
    for (int i = 0; i < extraNodes; ++i) {
        yaml += QStringLiteral("  - {name: n%1, type: http, server: 127.0.0.1, port: %2}\n").arg(i).arg(http(1000 + i));
        // Each name brings its own leading comma because the list is put right after HK-01: two
        // extra nodes give [HK-01, n0, n1].
        many += QStringLiteral(", n%1").arg(i);
    }
    yaml += QStringLiteral(
                "proxy-groups:\n"
                "  - {name: Proxy, type: select, proxies: [HK-01, HK-02, JP-01, '━━ 剩余流量 ━━', Auto]}\n"
                "  - {name: Auto, type: url-test, proxies: [HK-01, JP-01], url: 'http://check.test/generate_204'}\n"
                "  - {name: Balance, type: load-balance, proxies: [HK-02, JP-01]}\n") +
            (extraNodes ? QStringLiteral("  - {name: Many, type: select, proxies: [HK-01%1]}\n").arg(many) : QString()) +
            QStringLiteral("rules:\n  - MATCH,Proxy\n");
    return yaml;
}

// The stand-in core with the profile applied and the proxies views pointed at it.
struct ProxiesRig : ActionsRig {
    explicit ProxiesRig(int extraNodes = 0, std::optional<quint16> httpNodePort = std::nullopt)
        : ActionsRig({{"VANTREL_CORE_DELAY_REPLY", "asyncTestDelay:20"}}) {
        addProfile(1, profileText(extraNodes, httpNodePort));
        connect();
        runTask(setup().applyProfile());
        EXPECT_TRUE(waitUntil([this] { return !container.app.groupsProvider().empty(); }));
        // The callback captures this rig, so the context must not outlive it; the destructor takes
        // the override away.
        overrideProxiesViewContext(ProxiesViewContext{&container, actions.get(), [this](const QString& text) {
                                                          shownNotices << text;
                                                      }});
    }
    ~ProxiesRig() { overrideProxiesViewContext(std::nullopt); }

    QString stored(const QString& group) const {
        const QString* name = container.derived.selectedMapProvider().get(group);
        // The marker keeps a group with no stored entry apart from one whose stored name is empty.
        return name ? *name : QStringLiteral("<none>");
    }
    // The most delay tests the core had in flight at once.
    int maxDelayTestsInFlight() const {
        // The journal holds one JSON entry per line. Parsing without exceptions turns a bad or
        // empty line, such as the piece after the last line break, into a non-object that is
        // skipped. An unreadable journal gives -1, so it can't pass for zero tests.
        QFile file(journal.path());
        int most = 0;
        if (!file.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const Json entry = Json::parse(line.toStdString(), nullptr, false);
            if (entry.is_object() && entry.value("kind", "") == "reply" && entry.value("method", "") == "asyncTestDelay")
                most = std::max(most, entry.value("inFlight", 0));
        }
        return most;
    }

    QStringList shownNotices;
};

}  // namespace vantrel::test
