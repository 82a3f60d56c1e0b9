#pragma once

#include <optional>
#include <set>

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "models/hot_key_action.h"
#include "state/observable.h"

namespace vantrel {

namespace hotkeys {

// The USB HID usage of the key behind a Qt key code; none for keys without one.
std::optional<qint64> usageOfQtKey(int qtKey);
// The row's subtitle: "No HotKey", or the modifiers' labels joined by blanks, "+", the key's label.
QString subtitle(const HotKeyAction& binding);

// The recorder's working copy: every press (and repeat) makes the pressed
// key the key, and the other held modifiers its modifiers, in their fixed
// order. Releases only update what is held.
class KeyRecorder {
public:
    explicit KeyRecorder(HotKeyAction start) : m_working(std::move(start)) {}
    void press(qint64 usage);
    void release(qint64 usage) { m_held.erase(usage); }
    const HotKeyAction& working() const { return m_working; }

private:
    HotKeyAction m_working;
    std::set<qint64> m_held;
};

enum class ConfirmResult { saved, conflict, incorrect };
// Confirm over the stored list. A combination stored for another action is a
// conflict; the edited action's own binding is left out of the check, so
// confirming it unchanged stores nothing new and is no conflict.
ConfirmResult confirm(const QList<HotKeyAction>& stored, const HotKeyAction& working, QList<HotKeyAction>* next);
// The first binding of the same action replaced, or the binding appended.
QList<HotKeyAction> withBinding(const QList<HotKeyAction>& stored, const HotKeyAction& binding);

}  // namespace hotkeys

// The five actions in their fixed order, with their current combination.
class HotKeysModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role { ActionRole = Qt::UserRole + 1, TitleRole, SubtitleRole };
    explicit HotKeysModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

private:
    Subscription m_subscription;
};

// The recorder dialog's state for one action: the working copy, and Confirm
// and Remove over the stored bindings.
class HotKeyRecorderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The action's name; setting it starts from its stored binding.
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY actionChanged)
    Q_PROPERTY(QString title READ title NOTIFY actionChanged)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY workingChanged)
    // One label per modifier, in order; then the key's label.
    Q_PROPERTY(QStringList modifierLabels READ modifierLabels NOTIFY workingChanged)
    Q_PROPERTY(QString keyLabel READ keyLabel NOTIFY workingChanged)

public:
    explicit HotKeyRecorderModel(QObject* parent = nullptr);

    QString action() const;
    void setAction(const QString& name);
    QString title() const;
    bool hasKey() const { return m_recorder.working().key.has_value(); }
    QStringList modifierLabels() const;
    QString keyLabel() const;
    const HotKeyAction& working() const { return m_recorder.working(); }

    // Qt key codes of presses (repeats too) and releases.
    Q_INVOKABLE void keyPressed(int qtKey);
    Q_INVOKABLE void keyReleased(int qtKey);
    // Saves, or gives the message of the refusal ("" when saved).
    Q_INVOKABLE QString confirm();
    // Stores the action unbound.
    Q_INVOKABLE void remove();

signals:
    void actionChanged();
    void workingChanged();

private:
    hotkeys::KeyRecorder m_recorder{HotKeyAction{}};
};

}  // namespace vantrel
