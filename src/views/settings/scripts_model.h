#pragma once

#include <optional>

#include <QtQml/qqmlregistration.h>

#include "models/script.h"
#include "state/observable.h"
#include "views/overwrite/id_rows_model.h"

namespace vantrel {

class Scripts;

namespace scriptspage {

// A new script's text.
QString scriptTemplate();

// The name check, made before anything is written: "" when `label` may be
// stored for a script that had `labelBefore` (none for a new one).
QString labelError(const Scripts& scripts, const QString& label, const std::optional<QString>& labelBefore);

enum class SaveResult { saved, needsName, refused };
// Saves the editor's text under `label`: the label is checked first, and the
// file is written only when the row will be; a refusal writes nothing.
SaveResult save(Scripts& scripts, const std::optional<Script>& before, const QString& label, const QString& text,
                QString* message = nullptr);

}  // namespace scriptspage

// The scripts page: the stored scripts in their order with the page's own
// selection (one script or none), and what the editor's save and the delete do.
class ScriptsPageModel : public IdRowsModel<Script> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, SelectedRole };
    explicit ScriptsPageModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_items.size()); }
    QString selectedId() const { return m_selected ? QString::number(*m_selected) : QString(); }

    // Selects the script, or clears the selection when it was the selected one.
    Q_INVOKABLE void toggle(const QString& id);
    // The back action: true when it only cleared the selection.
    Q_INVOKABLE bool back();
    // The label ("" for a new script) and the text the editor opens with.
    Q_INVOKABLE QString labelOf(const QString& id) const;
    Q_INVOKABLE QString editorText(const QString& id) const;
    Q_INVOKABLE QString labelError(const QString& id, const QString& label) const;
    // "saved", "needsName" (ask, then save again with the name) or the refusal's message.
    Q_INVOKABLE QString save(const QString& id, const QString& label, const QString& text);
    // After the page's question: the row, the selection, then the file.
    Q_INVOKABLE void remove(const QString& id);

signals:
    void countChanged();
    void selectionChanged();

protected:
    qint64 idOf(const Script& s) const override { return s.id; }

private:
    void sync();
    std::optional<Script> scriptOf(const QString& id) const;
    void setSelected(std::optional<qint64> id);

    std::optional<qint64> m_selected;
    Subscription m_watch;
};

}  // namespace vantrel
