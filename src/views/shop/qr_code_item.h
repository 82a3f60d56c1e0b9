#pragma once

#include <vector>

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// A QR code of `content`, dark modules on a transparent ground, as large as the item.
class MarlowenQrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(int modules READ modules NOTIFY contentChanged)

public:
    explicit MarlowenQrCode(QQuickItem* parent = nullptr);
    QString content() const { return m_content; }
    void setContent(const QString& content);
    int modules() const { return int(m_modules.size()); }
    void paint(QPainter* painter) override;

signals:
    void contentChanged();

private:
    QString m_content;
    std::vector<std::vector<bool>> m_modules;
};

}  // namespace vantrel
