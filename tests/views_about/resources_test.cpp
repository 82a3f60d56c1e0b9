// The resources page's model: the four geodata files, a sync through the
// stand-in core over the real pipe, and the download addresses.

#include <gtest/gtest.h>

#include <QDir>
#include <QAbstractItemModelTester>
#include <QFile>

#include "common/app_path.h"
#include "common/file_ext.h"
#include "core/core_controller.h"
#include "core_test_support.h"
#include "settings_rig.h"
#include "views/settings/resources_model.h"

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

std::vector<DialogRequest> openResourceDialogs() { return globalState().dialogs().dialogs()(); }

// The dialog now open (waits for one), dismissed.
DialogRequest takeDialog() {
    EXPECT_TRUE(waitUntil([] { return !openResourceDialogs().empty(); }));
    if (openResourceDialogs().empty()) return {};
    const DialogRequest shown = openResourceDialogs().back();
    globalState().dialogs().close(shown.id, QVariant());
    return shown;
}

QVariant roleOf(GeoResourcesModel& model, int row, GeoResourcesModel::Role role) { return model.data(model.index(row), role); }

QString homeFile(const QString& name) { return QDir(appPath().homeDirPath()).filePath(name); }

// A core over the real pipe, given its home, with the model's requests sent to it.
struct CoreLink {
    CoreLink() : controller(*service.service, assets()) {
        service.startCore();
        EXPECT_TRUE(runTask(controller.init(10)));
    }
    static QString assets() {
        const QString dir = tempRoot() + "/assets";
        for (const GeoItem& item : geoItems()) safeWriteAsString(dir + "/" + item.fileName, QStringLiteral("asset"));
        return dir;
    }
    GeoResourcesModel::Request request() {
        return [this](UpdateGeoDataParams params) { return controller.updateGeoData(std::move(params)); };
    }
    ServiceUnderTest service;
    CoreController controller;
};

}  // namespace

TEST(GeoResources, RowsShowTheFourFilesWithSizeAgeAndAddress) {
    SettingsRig rig;
    QDir(appPath().homeDirPath()).mkpath(".");
    for (const GeoItem& item : geoItems()) QFile::remove(homeFile(item.fileName));
    safeWriteAsString(homeFile("GEOIP.dat"), QString(2048, QLatin1Char('x')));
    const QDateTime later = QFileInfo(homeFile("GEOIP.dat")).lastModified().addSecs(3 * 3600);

    GeoResourcesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setClock([later] { return later; });
    const QStringList labels{"GEOIP", "GEOSITE", "MMDB", "ASN"};
    const QStringList files{"GEOIP.dat", "GEOSITE.dat", "GEOIP.metadb", "ASN.mmdb"};
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(roleOf(model, row, GeoResourcesModel::LabelRole).toString(), labels[row]);
        EXPECT_EQ(roleOf(model, row, GeoResourcesModel::FileNameRole).toString(), files[row]);
        EXPECT_EQ(roleOf(model, row, GeoResourcesModel::UrlRole).toString(),
                  roleOf(model, row, GeoResourcesModel::DefaultUrlRole).toString());
        EXPECT_FALSE(roleOf(model, row, GeoResourcesModel::UpdatingRole).toBool());
    }
    EXPECT_EQ(roleOf(model, 0, GeoResourcesModel::FileDescRole).toString(), "2KB  ·  3 hours ago");
    // A missing file leaves its line empty.
    EXPECT_EQ(roleOf(model, 1, GeoResourcesModel::FileDescRole).toString(), "");
}

TEST(GeoResources, AnAddressIsStoredOnlyWhenItIsAUrl) {
    SettingsRig rig;
    GeoResourcesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const PatchClashConfig before = rig.settings().patchClashConfigProvider();

    EXPECT_FALSE(model.applyUrl(1, "not an address"));
    const DialogRequest refusal = takeDialog();
    EXPECT_EQ(refusal.title, "GEOSITE");
    EXPECT_EQ(refusal.text, "Invalid url");
    EXPECT_EQ(rig.settings().patchClashConfigProvider(), before);

    EXPECT_TRUE(model.applyUrl(1, "https://mirror.example/geosite.dat"));
    PatchClashConfig expected = before;
    expected.geoXUrl.geosite = "https://mirror.example/geosite.dat";
    EXPECT_EQ(rig.settings().patchClashConfigProvider(), expected);
    EXPECT_EQ(roleOf(model, 1, GeoResourcesModel::UrlRole).toString(), "https://mirror.example/geosite.dat");
    EXPECT_TRUE(openResourceDialogs().empty());

    // Reset gives the default back.
    EXPECT_TRUE(model.applyUrl(1, roleOf(model, 1, GeoResourcesModel::DefaultUrlRole).toString()));
    EXPECT_EQ(rig.settings().patchClashConfigProvider(), before);
}

TEST(GeoResources, ASyncAsksTheCoreAndReadsTheFileAgain) {
    TimingsScope timingsScope;
    SettingsRig rig;
    const QString journal = tempRoot() + "/geo.jsonl";
    QFile::remove(journal);
    EnvScope env{{"VANTREL_CORE_JOURNAL", journal.toUtf8()}};
    CoreLink core;
    QFile::remove(homeFile("ASN.mmdb"));
    safeWriteAsString(homeFile("ASN.mmdb"), "asn");
    QFile asn(homeFile("ASN.mmdb"));
    ASSERT_TRUE(asn.open(QIODevice::ReadWrite));
    asn.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    asn.close();

    GeoResourcesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRequest(core.request());
    EXPECT_EQ(roleOf(model, 3, GeoResourcesModel::FileDescRole).toString(), "3B  ·  3 days ago");

    auto syncing = model.syncAsync(3);
    EXPECT_TRUE(roleOf(model, 3, GeoResourcesModel::UpdatingRole).toBool());
    EXPECT_FALSE(roleOf(model, 0, GeoResourcesModel::UpdatingRole).toBool());  // each row on its own
    EXPECT_TRUE(runTask(std::move(syncing)));
    EXPECT_FALSE(roleOf(model, 3, GeoResourcesModel::UpdatingRole).toBool());
    EXPECT_EQ(roleOf(model, 3, GeoResourcesModel::FileDescRole).toString(), "3B  ·  Just now");
    EXPECT_TRUE(openResourceDialogs().empty());
    const QString sent = QString::fromUtf8(readFile(journal));
    EXPECT_TRUE(sent.contains(R"("method":"updateGeoData")") && sent.contains(R"(\"geo-type\":\"ASN\",\"geo-name\":\"ASN.mmdb\")"))
        << sent.toStdString();
}

TEST(GeoResources, ACoreThatDoesNotAnswerIsATimeOutNeverADoneSync) {
    TimingsScope timingsScope;
    timings().requestTimeout = 300ms;
    SettingsRig rig;
    EnvScope env{{"VANTREL_CORE_NO_REPLY", "updateGeoData"}};
    CoreLink core;
    GeoResourcesModel model;
    model.setRequest(core.request());
    auto syncing = model.syncAsync(0);
    EXPECT_FALSE(runTask(std::move(syncing)));
    EXPECT_FALSE(roleOf(model, 0, GeoResourcesModel::UpdatingRole).toBool());
    const DialogRequest failure = takeDialog();
    EXPECT_TRUE(failure.text.startsWith("Connection timed out")) << failure.text.toStdString();
}

TEST(GeoResources, TheCoresRefusalIsShownAndClearsTheFlag) {
    SettingsRig rig;
    GeoResourcesModel model;
    model.setRequest([](UpdateGeoDataParams) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("updateGeoData: download failed: 404");
    });
    EXPECT_FALSE(runTask(model.syncAsync(2)));
    EXPECT_FALSE(roleOf(model, 2, GeoResourcesModel::UpdatingRole).toBool());
    const DialogRequest failure = takeDialog();
    EXPECT_EQ(failure.title, "tip");
    EXPECT_FALSE(failure.text.isEmpty());
}
