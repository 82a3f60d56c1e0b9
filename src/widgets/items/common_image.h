#pragma once

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QSvgRenderer;

namespace vantrel {

// An image from a local file or from bytes, raster or SVG, fitted into the
// item with its aspect kept. SVG goes through QtSvg, which fetches nothing.
// `failed` tells that there was something to show that does not decode.
class CommonImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    Q_PROPERTY(bool isSvg READ isSvg WRITE setIsSvg NOTIFY isSvgChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY decodedChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY decodedChanged)

public:
    explicit CommonImage(QQuickItem* parent = nullptr);
    ~CommonImage() override;

    QString file() const { return m_file; }
    void setFile(const QString& file);
    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes);
    bool isSvg() const { return m_isSvg; }
    void setIsSvg(bool isSvg);
    bool ready() const { return !m_image.isNull() || m_svg; }
    bool failed() const { return m_failed; }
    // Reads the file again (a fresh download under the same name).
    Q_INVOKABLE void reload();

    void paint(QPainter* painter) override;

signals:
    void fileChanged();
    void bytesChanged();
    void isSvgChanged();
    void decodedChanged();

private:
    void decode();

    QString m_file;
    QByteArray m_bytes;
    bool m_isSvg = false;
    QImage m_image;
    std::unique_ptr<QSvgRenderer> m_svg;
    bool m_failed = false;
};

}  // namespace vantrel
