/*
 * Tests the user registry, the single-instance lock, the URL scheme registration and the
 * auto-launch entry. The registry keeps its values in a file under the temporary root, so a second
 * UserRegistry on the same file sees what the first one wrote. Protocol and AutoLaunch are checked
 * through the values they leave in it. The tests use separate file names so that no values carry
 * over.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "common/app_path.h"
#include "platform/auto_launch.h"
#include "platform/protocol.h"
#include "platform/single_instance_lock.h"
#include "platform/user_registry.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {
QString registryFile(const char* name) { return test::tempRoot() + "/registry-" + name + ".json"; }
}  // namespace

TEST(UserRegistry, KeepsTextsAndBytesUnderCaseInsensitiveKeys) {
    UserRegistry registry(registryFile("values"));
    EXPECT_FALSE(registry.value("Software\\A", "x").has_value());
    registry.setValue("Software\\A", "x", QStringLiteral("text"));
    // The explicit length keeps the zero byte in the middle; without it the array would end after
    // the first byte.
    registry.setValue("Software\\A", "y", QByteArray("\x02\x00\x01", 3));
    // The first registry is still alive here, so setValue() must have reached the file already
    // rather than waiting for the destructor.
    UserRegistry reread(registryFile("values"));
    EXPECT_EQ(reread.value("SOFTWARE\\a", "x"), UserRegistry::Value(QStringLiteral("text")));
    EXPECT_EQ(reread.value("Software\\A", "y"), UserRegistry::Value(QByteArray("\x02\x00\x01", 3)));
    EXPECT_TRUE(reread.deleteValue("Software\\A", "x"));
    // The result tells whether there was a value to delete, so a second call gives false.
    EXPECT_FALSE(reread.deleteValue("Software\\A", "x"));
    EXPECT_FALSE(reread.value("Software\\A", "x").has_value());
    // The value y is still stored under the key, so deleting x does not remove the key.
    EXPECT_TRUE(reread.keyExists("software\\a"));
}

TEST(SingleInstanceLock, OnlyOneHolderAndTheLockEndsWithItsHolder) {
    const QString path = appPath().lockFilePath();
    auto first = std::make_unique<SingleInstanceLock>(path);
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire()) << "the holder asking again";
    // The rival lives in the same process, so the lock has to keep out another object and not just
    // another process.
    SingleInstanceLock second(path);
    EXPECT_FALSE(second.acquire());
    first.reset();  // the holder ends; its file stays behind
    // The file being there is no sign of a holder: second gets the lock while it exists.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstanceLock, AFolderInTheWayGivesFalseNotAnError) {
    SingleInstanceLock lock(test::tempRoot());  // a folder cannot be opened for writing
    EXPECT_FALSE(lock.acquire());
}

TEST(Protocol, SchemesPointAtTheExecutableThatRanLast) {
    UserRegistry registry(registryFile("schemes"));
    Protocol protocol(registry);
    protocol.registerScheme("clash", "C:\\Old\\Vantrel.exe");
    protocol.registerScheme("clash", "D:\\New Place\\Vantrel.exe");
    // Windows treats a class key as a URL scheme when it carries a value with this name.
    EXPECT_EQ(registry.value("Software\\Classes\\clash", "URL Protocol"), UserRegistry::Value(QString()));
    // The path has a space and is therefore quoted, and %1 is where Windows puts the opened URL.
    // The second registration replaced the first, so nothing of the old path is left.
    EXPECT_EQ(registry.value("Software\\Classes\\clash\\shell\\open\\command", ""),
              UserRegistry::Value(QStringLiteral("\"D:\\New Place\\Vantrel.exe\" \"%1\"")));
}

TEST(AutoLaunch, TheEntryIsBroughtInLineWithTheSetting) {
    const QString command = "\"C:\\Apps\\Vantrel.exe\"";
    // Both values are 12 bytes long and differ only in the first: 2 reads as on, 3 as switched
    // off.
    const QByteArray approvedOn = QByteArray(1, '\x02') + QByteArray(11, '\0');
    const QByteArray switchedOff = QByteArray(1, '\x03') + QByteArray(11, '\0');
    struct Case {
        const char* name;
        std::optional<QString> run;
        std::optional<QByteArray> approved;
        bool setting;
        bool enabledBefore;
    };
    // An entry counts as enabled only if its command matches exactly and its approval does not
    // switch it off. The single byte 3 still reads as enabled, while the same byte at the head of
    // 12 means off, so the length matters too.
    const std::vector<Case> cases{
        {"on, absent", std::nullopt, std::nullopt, true, false},
        {"on, switched off by the user", command, switchedOff, true, false},
        {"on, other path", QStringLiteral("\"C:\\Old\\Vantrel.exe\""), approvedOn, true, false},
        {"on, short approval", command, QByteArray(1, '\x03'), true, true},
        {"off, present", command, approvedOn, false, true},
        {"off, absent", std::nullopt, std::nullopt, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The running number gives every case a registry file of its own, starting empty.
        const QString file = registryFile("autolaunch") + QString::number(n++);
        UserRegistry registry(file);
        if (c.run) registry.setValue(AutoLaunch::runKey(), "Marlowen marlowen", *c.run);
        if (c.approved) registry.setValue(AutoLaunch::approvedKey(), "Marlowen marlowen", *c.approved);
        AutoLaunch entry("Marlowen marlowen", command, registry);
        EXPECT_EQ(entry.isEnable(), c.enabledBefore) << c.name;
        entry.updateStatus(c.setting);
        EXPECT_EQ(entry.isEnable(), c.setting) << c.name;
        // Exact values are checked only where the entry had to be switched on. In the short
        // approval case it is on from the start, and nothing is demanded of its one-byte approval.
        if (c.setting && !c.enabledBefore) {
            EXPECT_EQ(registry.value(AutoLaunch::runKey(), "Marlowen marlowen"), UserRegistry::Value(command)) << c.name;
            EXPECT_EQ(registry.value(AutoLaunch::approvedKey(), "Marlowen marlowen"), UserRegistry::Value(approvedOn)) << c.name;
        }
        if (!c.setting) {
            EXPECT_FALSE(registry.value(AutoLaunch::runKey(), "Marlowen marlowen").has_value()) << c.name;
            EXPECT_FALSE(registry.value(AutoLaunch::approvedKey(), "Marlowen marlowen").has_value()) << c.name;
        }
        // Only "off, absent" gets here: reading the state and switching off an entry that does not
        // exist must not create the file.
        if (!c.run && !c.setting) {
            EXPECT_FALSE(QFile::exists(file)) << "nothing written: " << c.name;
        }
    }
}
