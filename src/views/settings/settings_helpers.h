#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "providers/app_container.h"
#include "providers/global_state.h"
#include "state/cell.h"
#include "state/observable.h"

namespace vantrel {

// The settings' cells, or none in a view drawn without the app's state.
inline SettingsProviders* settingsOf() {
    return globalState().hasContainer() ? &globalState().container().settings : nullptr;
}

// The section as stored, or its default in a view drawn without the app's state.
template <typename S>
S sectionOf(Cell<S> SettingsProviders::*cell) {
    SettingsProviders* s = settingsOf();
    return s ? (s->*cell)() : S{};
}

// One field replaced in a copy of its section; an equal copy is ignored by the cell.
template <typename S, typename F, typename V>
void writeField(Cell<S> SettingsProviders::*cell, F S::*member, const V& value) {
    if (SettingsProviders* s = settingsOf())
        (s->*cell).update([&](const S& section) {
            S next = section;
            next.*member = value;
            return next;
        });
}

// Emits `signal` of `model` after a change in which `differs` holds.
template <typename T, typename M>
struct Watch {
    std::function<bool(const T&, const T&)> differs;
    void (M::*signal)();
};

template <typename T, typename M>
Subscription watchFields(const Cell<T>& cell, M* model, std::vector<Watch<T, M>> watches) {
    return cell.listen([model, watches = std::move(watches)](const T& before, const T& after) {
        for (const Watch<T, M>& w : watches)
            if (w.differs(before, after)) emit(model->*w.signal)();
    });
}

template <typename T, typename F>
std::function<bool(const T&, const T&)> fieldOf(F T::*member) {
    return [member](const T& a, const T& b) { return !(a.*member == b.*member); };
}

inline QVariantList entriesOf(const OrderedMap<QString, QString>& map) {
    QVariantList list;
    for (const auto& [key, value] : map) list << QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    return list;
}

inline OrderedMap<QString, QString> mapOf(const QVariantList& entries) {
    OrderedMap<QString, QString> map;
    for (const QVariant& entry : entries) {
        const QVariantMap pair = entry.toMap();
        map.insert_or_assign(pair.value(QStringLiteral("key")).toString(), pair.value(QStringLiteral("value")).toString());
    }
    return map;
}

template <typename E>
QStringList enumNames() {
    QStringList names;
    for (E e : enumValues<E>()) names << enumName(e);
    return names;
}

inline PatchClashConfig patchOf() { return sectionOf(&SettingsProviders::patchClashConfigProvider); }

}  // namespace vantrel
