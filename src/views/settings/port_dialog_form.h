#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vantrel {

// The port dialog's form: five texts, the expanded flag, and the messages
// under the fields once each was checked. Submit checks all five, the hidden
// ones too, and opens the further fields when one of them fails.
class PortDialogForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // mixed, port, socks, redir, tproxy.
    Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QStringList errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)

public:
    enum Field { Mixed, Port, Socks, Redir, Tproxy, FieldCount };
    Q_ENUM(Field)

    // Filled once from the stored ports: a change elsewhere while open is not shown.
    explicit PortDialogForm(QObject* parent = nullptr);

    QStringList texts() const { return m_texts; }
    QStringList labels() const;
    QStringList errors() const;
    bool expanded() const { return m_expanded; }
    void setExpanded(bool value);

    // A field's text as typed; the field is checked from now on.
    Q_INVOKABLE void setText(int field, const QString& text);
    // The message of a field whether shown yet or not.
    Q_INVOKABLE QString errorOf(int field) const;
    // Writes the five ports in one update and sends `done`, when all pass.
    Q_INVOKABLE bool submit();
    // Writes the defaults (27890 and four 0) and sends `done`.
    Q_INVOKABLE void resetToDefaults();

signals:
    void textsChanged();
    void errorsChanged();
    void expandedChanged();
    void done();

private:
    QStringList m_texts;
    QList<bool> m_checked;
    bool m_expanded = false;
};

}  // namespace vantrel
