// The theme page's model over the real settings store: the colour grid, the
// deletion and reset rules, what the palette's answer stores, the text scale,
// and the app's scheme following the settings.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "models/color_scheme.h"
#include "settings_rig.h"
#include "views/settings/theme_model.h"
#include "widgets/models/scheme_colors.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

ThemeProps themeWith(std::optional<qint64> primary, QList<qint64> colors) {
    ThemeProps t = defaultThemeProps();
    t.primaryColor = primary;
    t.primaryColors = std::move(colors);
    return t;
}

// Colours are kept as 64-bit ARGB with the alpha in the top byte, because 0xFF795548 as a positive
// number does not fit a signed 32-bit int. Comparisons with Qt colours narrow them through QRgb.
constexpr qint64 kBrown = 0xFF795548;
constexpr qint64 kBlue = 0xFF03A9F4;
constexpr qint64 kDefault = kDefaultPrimaryColor;

}  // namespace

TEST(ThemeColorGrid, ColumnsGrowWithTheWidthAndNeverDropBelowThree) {
    struct Case {
        double width;
        int columns;
        double side;
    };
    // The expected numbers fit one column for each started 96 of width, at least three, with gaps
    // of 16: 480 gives 5 columns and (480 - 4 * 16) / 5 = 83.2. 288 is the last width with 3
    // columns; 289 gives 4. At width 0 the gaps alone would make the side negative, so 0 is
    // expected.
    const Case cases[] = {{480, 5, 83.2}, {100, 3, (100 - 32) / 3.0}, {288, 3, (288 - 32) / 3.0}, {289, 4, (289 - 48) / 4.0}, {0, 3, 0}};
    for (const Case& c : cases) {
        const themepage::ColorGrid grid = themepage::colorGrid(c.width);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_NEAR(grid.cellSide, c.side, 1e-9) << c.width;
    }
}

// withColorDeleted takes props and returns changed ones, so the rule is checked without a model or
// a store. The selection moves only if the deleted colour was the selected one.
TEST(ThemeDeletion, TheSelectedColourFallsBackToTheDefaultWhenListedElseToNone) {
    struct Case {
        const char* what;
        ThemeProps before;
        qint64 deleted;
        std::optional<qint64> primary;
        QList<qint64> colors;
    };
    // The lists are compared whole, so the order of the remaining colours counts. In the "listed
    // twice" case {brown, blue, brown} becomes {blue, brown}, and the selection still ends at none
    // although brown remains listed.
    const Case cases[] = {
        {"selected, default still listed", themeWith(kBlue, {kBrown, kBlue, kDefault}), kBlue, kDefault, {kBrown, kDefault}},
        {"the default itself, selected", themeWith(kDefault, {kBrown, kDefault}), kDefault, std::nullopt, {kBrown}},
        {"selected, no default listed", themeWith(kBlue, {kBrown, kBlue}), kBlue, std::nullopt, {kBrown}},
        {"not the selected one", themeWith(kBlue, {kBrown, kBlue}), kBrown, kBlue, {kBlue}},
        {"listed twice: the first goes", themeWith(kBrown, {kBrown, kBlue, kBrown}), kBrown, std::nullopt, {kBlue, kBrown}},
        {"none selected stays none", themeWith(std::nullopt, {kBrown, kBlue}), kBlue, std::nullopt, {kBrown}},
    };
    for (const Case& c : cases) {
        const ThemeProps after = themepage::withColorDeleted(c.before, c.deleted);
        EXPECT_EQ(after.primaryColor, c.primary) << c.what;
        EXPECT_EQ(after.primaryColors, c.colors) << c.what;
        EXPECT_EQ(after.schemeVariant, c.before.schemeVariant) << c.what;
    }
}

TEST(ThemeDefaults, OnlyPrimaryColourListAndVariantCount) {
    const ThemeProps d = defaultThemeProps();
    EXPECT_TRUE(themepage::isDefault(d));
    ThemeProps other = d;
    other.themeMode = ThemeMode::light;
    other.pureBlack = true;
    other.textScale = {true, 1.2};
    EXPECT_TRUE(themepage::isDefault(other));
    ThemeProps changed = d;
    changed.primaryColor = kBlue;
    EXPECT_FALSE(themepage::isDefault(changed));
    changed = d;
    // The order of the list is part of the comparison: the same colours with the first two swapped
    // are not the default.
    changed.primaryColors.swapItemsAt(0, 1);
    EXPECT_FALSE(themepage::isDefault(changed));
    changed = d;
    changed.schemeVariant = DynamicSchemeVariant::vibrant;
    EXPECT_FALSE(themepage::isDefault(changed));
    // The reset must leave alone what isDefault ignores, so the light mode, pure black and the 1.2
    // scale come through it unchanged.
    const ThemeProps reset = themepage::withColorsReset(other);
    EXPECT_TRUE(themepage::isDefault(reset));
    EXPECT_EQ(reset.themeMode, ThemeMode::light);
    EXPECT_TRUE(reset.pureBlack);
    EXPECT_EQ(reset.textScale, (TextScale{true, 1.2}));
}

TEST(ThemeSettingsModel, ResetShowsOnlyWhileTheValuesDifferFromTheDefaults) {
    // The rig comes first: it starts the GlobalState whose settings the model works on, and being
    // destroyed last it closes the database only after the model is gone.
    SettingsRig rig;
    ThemeSettingsModel model;
    QSignalSpy isDefault(&model, &ThemeSettingsModel::isDefaultChanged);
    EXPECT_TRUE(model.isDefault());
    model.setThemeMode("light");
    model.setPureBlack(true);
    EXPECT_TRUE(model.isDefault());
    EXPECT_EQ(isDefault.count(), 0);
    model.setSchemeVariant("fidelity");
    EXPECT_FALSE(model.isDefault());
    model.reset();
    EXPECT_TRUE(model.isDefault());
    model.selectCell(2);  // the second listed colour
    EXPECT_FALSE(model.isDefault());
    EXPECT_EQ(rig.settings().themeSettingProvider().primaryColor, kBlue);
    model.reset();
    EXPECT_TRUE(model.isDefault());
    // One signal for each real flip: the variant makes the value false, the reset true, the cell
    // false, the second reset true. The mode and pure black changes sent none.
    EXPECT_EQ(isDefault.count(), 4);
    EXPECT_EQ(rig.settings().themeSettingProvider().themeMode, ThemeMode::light);
    EXPECT_TRUE(rig.settings().themeSettingProvider().pureBlack);
}

TEST(ThemeSettingsModel, DeletingTheMarkedSelectedColourSelectsTheDefault) {
    SettingsRig rig;
    ThemeSettingsModel model;
    model.selectCell(1);  // brown
    model.markCell(1);
    EXPECT_TRUE(model.deleting());
    EXPECT_TRUE(model.cells()[1].toMap()["marked"].toBool());
    model.markCell(0);  // the cell of none marks nothing
    EXPECT_TRUE(model.cells()[1].toMap()["marked"].toBool());
    model.deleteMarked();
    EXPECT_FALSE(model.deleting());
    const ThemeProps t = rig.settings().themeSettingProvider();
    EXPECT_EQ(t.primaryColor, kDefault);
    EXPECT_FALSE(t.primaryColors.contains(kBrown));
    EXPECT_TRUE(model.cells()[0].toMap()["none"].toBool());
    // Cell 0 stands for no colour and cell n for entry n - 1 of the list, which is why a list
    // position needs 1 added to become a cell.
    EXPECT_EQ(model.cells().size(), t.primaryColors.size() + 1);

    // The default itself, selected: none is selected.
    const int defaultCell = int(t.primaryColors.indexOf(kDefault)) + 1;
    // No new selection is needed: the deletion above already made the default the selected colour.
    model.markCell(defaultCell);
    model.deleteMarked();
    EXPECT_EQ(rig.settings().themeSettingProvider().primaryColor, std::nullopt);
    EXPECT_TRUE(model.cells()[0].toMap()["selected"].toBool());
}

TEST(ThemeSettingsModel, BackAndATapEndTheDeletionWithoutDeleting) {
    SettingsRig rig;
    ThemeSettingsModel model;
    const ThemeProps before = rig.settings().themeSettingProvider();
    // The result tells whether there was a deletion to end: false with nothing marked, true when a
    // mark was cleared.
    EXPECT_FALSE(model.back());
    model.markCell(3);
    EXPECT_TRUE(model.back());
    EXPECT_FALSE(model.deleting());
    model.markCell(3);
    model.selectCell(2);
    EXPECT_FALSE(model.deleting());
    EXPECT_EQ(rig.settings().themeSettingProvider().primaryColors, before.primaryColors);
}

TEST(ThemeSettingsModel, ThePaletteStartsAtThePrimaryColourAndItsAnswerIsStoredOpaque) {
    SettingsRig rig;
    ThemeSettingsModel model;
    model.selectCell(2);
    EXPECT_EQ(model.paletteStartColor().rgba(), QRgb(kBlue));
    model.selectCell(0);
    EXPECT_EQ(model.paletteStartColor().rgba(), QRgb(kDefault));

    // Confirm without a touch answers the start colour: listed, so refused, nothing stored.
    const QList<qint64> before = rig.settings().themeSettingProvider().primaryColors;
    EXPECT_FALSE(model.addColor(model.paletteStartColor()));
    EXPECT_EQ(rig.settings().themeSettingProvider().primaryColors, before);

    // A colour the picker held without alpha is stored opaque and not selected.
    EXPECT_TRUE(model.addColor(QColor::fromRgba(0x00123456)));
    const ThemeProps t = rig.settings().themeSettingProvider();
    // The alpha is forced to FF while the colour part stays: 0x00123456 is stored as 0xFF123456.
    EXPECT_EQ(t.primaryColors.last(), qint64(0xFF123456));
    EXPECT_FALSE(t.primaryColors.contains(0));
    EXPECT_EQ(t.primaryColor, std::nullopt);
    // Duplicates are judged after the alpha is made opaque: 0x80123456 becomes the 0xFF123456 just
    // stored and is refused. An invalid QColor is refused as well, so the list grows by exactly
    // one.
    EXPECT_FALSE(model.addColor(QColor::fromRgba(0x80123456)));
    EXPECT_FALSE(model.addColor(QColor()));
    EXPECT_EQ(rig.settings().themeSettingProvider().primaryColors.size(), before.size() + 1);
}

TEST(ThemeSettingsModel, TheSliderWritesOnlyWhileScalingIsOn) {
    SettingsRig rig;
    ThemeSettingsModel model;
    EXPECT_EQ(model.textScaleLabel(), "100%");
    model.setTextScale(1.3);
    // While scaling is off the slider's 1.3 is dropped, not kept for later.
    EXPECT_EQ(rig.settings().themeSettingProvider().textScale, (TextScale{false, 1.0}));
    model.setTextScaleEnabled(true);
    struct Case {
        double value;
        double stored;
        const char* label;
    };
    // Values inside the range are stored as given and only the label is rounded, 1.234 showing as
    // 123%. Above it the stored value is limited too: 2.0 becomes 1.4.
    const Case cases[] = {{0.8, 0.8, "80%"}, {1.4, 1.4, "140%"}, {1.234, 1.234, "123%"}, {2.0, 1.4, "140%"}};
    for (const Case& c : cases) {
        model.setTextScale(c.value);
        EXPECT_DOUBLE_EQ(rig.settings().themeSettingProvider().textScale.scale, c.stored);
        EXPECT_EQ(model.textScaleLabel(), c.label);
    }
    model.setTextScaleEnabled(false);
    EXPECT_EQ(rig.settings().themeSettingProvider().textScale, (TextScale{false, 1.4}));
}

TEST(ThemeSettingsModel, TheAppSchemeFollowsTheSeedAndTheVariantLive) {
    SettingsRig rig;
    ThemeSettingsModel model;
    SchemeColors scheme;
    scheme.setDark(false);
    model.selectCell(2);  // 0xFF03A9F4
    model.setSchemeVariant("vibrant");
    const ColorScheme expected = ColorScheme::fromSeed(QRgb(kBlue), Brightness::light, DynamicSchemeVariant::vibrant);
    // The new scheme may arrive later than the setting, so the event loop runs until it matches,
    // for up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scheme.colorScheme() == expected; }, 10000));
    scheme.setDark(true);
    const ColorScheme dark = ColorScheme::fromSeed(QRgb(kBlue), Brightness::dark, DynamicSchemeVariant::vibrant);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scheme.colorScheme() == dark; }, 10000));
    model.setPureBlack(true);
    // Checked without a wait: pure black has to be applied to the dark scheme by the time the
    // setter returns.
    EXPECT_EQ(scheme.colorScheme(), dark.toPureBlack(true));
}
