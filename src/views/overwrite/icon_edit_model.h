#pragma once

#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "views/overwrite/overwrite_deps.h"

namespace vantrel {

// The icon page: the text, and the recorded icon URLs that contain it.
class IconEditModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QStringList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(bool previewable READ previewable NOTIFY textChanged)

public:
    explicit IconEditModel(QObject* parent = nullptr);
    ~IconEditModel() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QStringList records() const { return m_records; }
    // An http, https or ftp URL with a host.
    bool previewable() const;
    // The first text: searched at once.
    Q_INVOKABLE void start(const QString& text);
    QCoro::Task<> search();

signals:
    void textChanged();
    void recordsChanged();

private:
    void setRecords(QStringList records);

    OverwriteDeps m_deps;
    QString m_text;
    QStringList m_records;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace vantrel
