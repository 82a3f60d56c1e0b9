#pragma once

#include <optional>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "models/color_scheme.h"

namespace vantrel {

class SchemeColors;

// A card's colours in one state. No border: `border` is empty.
struct CardColors {
    QColor background;
    QColor foreground;
    QColor icon;
    std::optional<QColor> border;
    bool operator==(const CardColors&) const = default;
};

// The colours of a card: outlined ("plain") or tonal ("filled"), selected or
// not, in warning or not, and whether the pointer or focus is on it
// (`active`: hovered, focused or pressed).
CardColors cardColors(const ColorScheme& scheme, bool filled, bool selected, bool warning, bool active);

// The colours of one card for QML, following the scheme in force.
class CardLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* scheme READ scheme WRITE setScheme NOTIFY lookChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY lookChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY lookChanged)
    Q_PROPERTY(bool warning READ warning WRITE setWarning NOTIFY lookChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY lookChanged)
    Q_PROPERTY(QColor background READ background NOTIFY lookChanged)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY lookChanged)
    Q_PROPERTY(QColor icon READ icon NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY lookChanged)
    Q_PROPERTY(int borderWidth READ borderWidth NOTIFY lookChanged)

public:
    using QObject::QObject;

    QObject* scheme() const;
    void setScheme(QObject* scheme);
    QString type() const { return m_filled ? QStringLiteral("filled") : QStringLiteral("plain"); }
    void setType(const QString& type);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool warning() const { return m_warning; }
    void setWarning(bool warning);
    bool active() const { return m_active; }
    void setActive(bool active);

    QColor background() const { return m_colors.background; }
    QColor foreground() const { return m_colors.foreground; }
    QColor icon() const { return m_colors.icon; }
    QColor borderColor() const { return m_colors.border.value_or(QColor(Qt::transparent)); }
    int borderWidth() const { return m_colors.border ? 1 : 0; }

signals:
    void lookChanged();

private:
    void refresh();

    QPointer<SchemeColors> m_scheme;
    QMetaObject::Connection m_schemeConnection;
    bool m_filled = false;
    bool m_selected = false;
    bool m_warning = false;
    bool m_active = false;
    CardColors m_colors;
};

}  // namespace vantrel
