#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

struct CachedFile;

// The icon page: the text, the recorded icon URLs that contain it, and the
// preview of the image the text points to. Both follow the text once typing
// has paused.
class IconEditModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QStringList records READ records NOTIFY recordsChanged)
    // The downloaded file of the previewed URL, or empty: no preview.
    Q_PROPERTY(QString previewFile READ previewFile NOTIFY previewFileChanged)
    // Drawn as SVG: the text ends with ".svg", in that case.
    Q_PROPERTY(bool previewSvg READ previewSvg NOTIFY textChanged)

public:
    explicit IconEditModel(QObject* parent = nullptr);
    ~IconEditModel() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QStringList records() const { return m_records; }
    QString previewFile() const { return m_previewFile; }
    bool previewSvg() const;
    // The first text: searched and previewed at once.
    Q_INVOKABLE void start(const QString& text);
    QCoro::Task<> search();

signals:
    void textChanged();
    void recordsChanged();
    // Also for a fresher file under the same name.
    void previewFileChanged();

private:
    void setRecords(QStringList records);
    void follow();
    void preview();
    void setPreviewFile(const QString& file);

    OverwriteDeps m_deps;
    QString m_text;
    QStringList m_records;
    QString m_previewFile;
    // The preview's download; dropping it stops listening.
    std::shared_ptr<std::function<void(const CachedFile&)>> m_previewWatch;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
