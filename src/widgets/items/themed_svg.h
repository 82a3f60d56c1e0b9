#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// An SVG picture drawn in the scheme's colours: its four placeholder colours
// ("#E8DEF8", "#6750A4", "#FDF7FF", "#C4C7C5", written exactly so) become the
// scheme's secondary container, primary, surface and outline variant.
class ThemedSvg : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor secondaryContainer MEMBER m_secondaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor primary MEMBER m_primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface MEMBER m_surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant MEMBER m_outlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    explicit ThemedSvg(QQuickItem* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    bool failed() const { return m_failed; }
    // The picture's text with the placeholder colours replaced, in that order.
    static QByteArray recolor(QByteArray svg, const QColor& secondaryContainer, const QColor& primary,
                              const QColor& surface, const QColor& outlineVariant);

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void colorsChanged();
    void failedChanged();

private:
    QString m_source;
    QByteArray m_text;
    bool m_failed = false;
    QColor m_secondaryContainer;
    QColor m_primary;
    QColor m_surface;
    QColor m_outlineVariant;
};

}  // namespace vantrel
