/*
 * Holds the editing state of a port form and moves it to the settings store only once every field
 * passes. The texts, labels, errors, checked flags and parsed ports are all indexed by Field, so
 * their orders must stay in step. Typing marks a field as checked, which lets its message appear,
 * and submit does the same for all fields before it parses and writes.
 */
#include "views/settings/port_dialog_form.h"

#include <vector>

#include "l10n/app_localizations.h"
#include "views/settings/settings_helpers.h"
#include "views/settings/settings_validation.h"

namespace vantrel {

// No field starts as checked, so a stored value shows no message until it is edited or submitted.
PortDialogForm::PortDialogForm(QObject* parent) : QObject(parent), m_checked(FieldCount, false) {
    const PatchClashConfig p = patchOf();
    for (int port : {p.mixedPort, p.port, p.socksPort, p.redirPort, p.tproxyPort}) m_texts << QString::number(port);
}

QStringList PortDialogForm::labels() const {
    const auto& l = AppLocalizations::current();
    return {l.mixedPort(), l.port(), l.socksPort(), l.redirPort(), l.tproxyPort()};
}

QString PortDialogForm::errorOf(int field) const {
    if (field < 0 || field >= FieldCount) return {};
    QStringList others = m_texts;
    // The field's own text is taken out so that it is not compared with itself.
    others.removeAt(field);
    return settings::portError(labels().at(field), m_texts.at(field), others, field != Mixed);
}

QStringList PortDialogForm::errors() const {
    QStringList shown;
    // An unchecked field adds an empty string instead of being skipped, which keeps messages lined
    // up with fields.
    for (int field = 0; field < FieldCount; ++field) shown << (m_checked.at(field) ? errorOf(field) : QString());
    return shown;
}

void PortDialogForm::setExpanded(bool value) {
    if (value == m_expanded) return;
    m_expanded = value;
    emit expandedChanged();
}

void PortDialogForm::setText(int field, const QString& text) {
    if (field < 0 || field >= FieldCount) return;
    const bool changed = m_texts.at(field) != text;
    m_texts[field] = text;
    m_checked[field] = true;
    if (changed) emit textsChanged();
    // Sent even when the text is the same, since the field may only now count as checked. Errors
    // of other checked fields can change as well, because each check receives the other texts.
    emit errorsChanged();
}

bool PortDialogForm::submit() {
    bool ok = true;
    bool hiddenFailed = false;
    // The loop does not stop at the first failure: each field has to be marked as checked so that
    // all messages show together.
    for (int field = 0; field < FieldCount; ++field) {
        m_checked[field] = true;
        if (errorOf(field).isEmpty()) continue;
        ok = false;
        if (field != Mixed) hiddenFailed = true;
    }
    emit errorsChanged();
    // A further field that fails is shown with its message, never written unseen.
    if (hiddenFailed) setExpanded(true);
    if (!ok) return false;
    std::vector<int> ports;
    // Dereferenced without a test, so this relies on portError passing only texts that
    // parseWholeNumber accepts.
    for (const QString& text : m_texts) ports.push_back(*settings::parseWholeNumber(text));
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([&ports](const PatchClashConfig& config) {
            PatchClashConfig next = config;
            next.mixedPort = ports[Mixed];
            next.port = ports[Port];
            next.socksPort = ports[Socks];
            next.redirPort = ports[Redir];
            next.tproxyPort = ports[Tproxy];
            return next;
        });
    emit done();
    return true;
}

void PortDialogForm::resetToDefaults() {
    if (SettingsProviders* s = settingsOf())
        s->patchClashConfigProvider.update([](const PatchClashConfig& config) {
            // A freshly constructed config supplies the defaults. Only the ports are taken from
            // it, so the rest of the stored config survives.
            const PatchClashConfig defaults;
            PatchClashConfig next = config;
            next.mixedPort = defaults.mixedPort;
            next.port = defaults.port;
            next.socksPort = defaults.socksPort;
            next.redirPort = defaults.redirPort;
            next.tproxyPort = defaults.tproxyPort;
            return next;
        });
    emit done();
}

}  // namespace vantrel
