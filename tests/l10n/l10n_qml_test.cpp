/*
 * Checks that QML bindings to the localized texts follow a change of locale: an object is created
 * from inline QML while English is loaded, its properties are read, then another locale is loaded
 * and the same object is read again.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>

#include "l10n/app_localizations.h"
#include "l10n/qml/l10n_singleton.h"

using namespace vantrel;

namespace {

// Covers a plain property, calls with a text or a number, and a lookup by key.
const char* kTextsUser = R"(
import QtQml
import Vantrel.L10n

QtObject {
    property string add: L10n.texts.add
    property string remove: L10n.texts.delete
    property string exists: L10n.texts.existsTip("Key")
    property string days: L10n.texts.daysAgo(21)
    property string port: L10n.texts.mwLocalPortNum(7890)
    property string scheme: L10n.texts.lookupKey("tonalSpotScheme")
    property string locale: L10n.texts.localeName
}
)";

}  // namespace

TEST(L10nQml, BoundTextsFollowEveryLoad) {
    // The import in the inline source resolves only if the module is registered before the
    // component is compiled.
    registerL10nQmlModule();
    AppLocalizations::load({QStringLiteral("en"), std::nullopt, std::nullopt});
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kTextsUser, QUrl());
    std::unique_ptr<QObject> user(component.create());
    ASSERT_NE(user, nullptr) << component.errorString().toStdString();

    EXPECT_EQ(user->property("add").toString(), "Add");
    EXPECT_EQ(user->property("remove").toString(), "Delete");
    EXPECT_EQ(user->property("exists").toString(), "Current Key already exists");
    EXPECT_EQ(user->property("days").toString(), "21 days ago");
    EXPECT_EQ(user->property("port").toString(), "Local port 7890");
    EXPECT_EQ(user->property("scheme").toString(), "TonalSpot");
    EXPECT_EQ(user->property("locale").toString(), "en");

    loadAppLocalizations(QStringLiteral("zh_Hant"));
    EXPECT_EQ(user->property("locale").toString(), "zh_Hant");
    EXPECT_EQ(user->property("add").toString(), QString::fromUtf8("添加"));
    // A method's result has no change signal in QML, so the new text shows that the binding itself
    // ran again.
    EXPECT_EQ(user->property("scheme").toString(), QString::fromUtf8("調性點綴"));
}
