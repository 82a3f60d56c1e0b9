#pragma once

#include <optional>

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/appearance.h"
#include "state/observable.h"

namespace vantrel {

namespace themepage {

// The colour grid of the theme page: at least three columns, one more per
// 96 pixels; cells 16 apart.
struct ColorGrid {
    int columns = 3;
    double cellSide = 0;
    bool operator==(const ColorGrid&) const = default;
};
ColorGrid colorGrid(double width);

// Primary colour, colour list and variant as shipped; mode, pure black and
// text scale do not count.
bool isDefault(const ThemeProps& theme);
// Without the first `color` of the list; a selected colour that goes falls
// back to the default colour when still listed, else to none.
ThemeProps withColorDeleted(const ThemeProps& theme, qint64 color);
// With `color` appended, or none when it is listed already.
std::optional<ThemeProps> withColorAdded(const ThemeProps& theme, qint64 color);
// Primary colour, list and variant back to their defaults; the rest kept.
ThemeProps withColorsReset(const ThemeProps& theme);
// A picked colour as stored: always opaque, whatever alpha the picker held.
qint64 storedColor(const QColor& color);
// "100%" for 1.0.
QString scaleLabel(double scale);

}  // namespace themepage

// The theme page over the theme settings. Each setter writes a copy with one
// field changed; the deletion mark is the page's own and ends with it.
class ThemeSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // system, light, dark.
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)
    // [{color, none, selected, marked}, …]: the cell of none, then one per listed colour.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(QString schemeVariant READ schemeVariant WRITE setSchemeVariant NOTIFY schemeVariantChanged)
    Q_PROPERTY(QStringList schemeVariants READ schemeVariants CONSTANT)
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY isDefaultChanged)
    Q_PROPERTY(bool pureBlack READ pureBlack WRITE setPureBlack NOTIFY pureBlackChanged)
    Q_PROPERTY(bool textScaleEnabled READ textScaleEnabled WRITE setTextScaleEnabled NOTIFY textScaleEnabledChanged)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(QString textScaleLabel READ textScaleLabel NOTIFY textScaleChanged)

public:
    explicit ThemeSettingsModel(QObject* parent = nullptr);

    QString themeMode() const;
    void setThemeMode(const QString& name);
    QVariantList cells() const;
    bool deleting() const { return m_marked.has_value(); }
    QString schemeVariant() const;
    void setSchemeVariant(const QString& name);
    QStringList schemeVariants() const;
    bool isDefault() const;
    bool pureBlack() const;
    void setPureBlack(bool value);
    bool textScaleEnabled() const;
    void setTextScaleEnabled(bool value);
    double textScale() const;
    // Ignored while scaling is off, so the greyed slider changes nothing.
    void setTextScale(double value);
    QString textScaleLabel() const { return themepage::scaleLabel(textScale()); }

    // Cell 0 is none, cell i the (i − 1)th listed colour. A tap selects and
    // ends any deletion; a long press marks the cell's colour (not none's).
    Q_INVOKABLE void selectCell(int cell);
    Q_INVOKABLE void markCell(int cell);
    Q_INVOKABLE void cancelDeletion();
    // Deletes the marked colour (after the page's question).
    Q_INVOKABLE void deleteMarked();
    // The palette's answer: false, with a notice, when the colour is listed already.
    Q_INVOKABLE bool addColor(const QColor& color);
    Q_INVOKABLE void reset();
    // Where the palette starts: the colour in use, opaque.
    Q_INVOKABLE QColor paletteStartColor() const;
    Q_INVOKABLE int gridColumns(double width) const { return themepage::colorGrid(width).columns; }
    Q_INVOKABLE double gridCellSide(double width) const { return themepage::colorGrid(width).cellSide; }
    // The back action: true when it only ended a deletion.
    Q_INVOKABLE bool back();

signals:
    void themeModeChanged();
    void cellsChanged();
    void deletingChanged();
    void schemeVariantChanged();
    void isDefaultChanged();
    void pureBlackChanged();
    void textScaleEnabledChanged();
    void textScaleChanged();

private:
    ThemeProps theme() const;
    void write(const ThemeProps& next);
    void setMarked(std::optional<qint64> color);

    std::optional<qint64> m_marked;
    Subscription m_subscription;
};

}  // namespace vantrel
