#include "l10n/qml/l10n_singleton.h"

#include <QQmlEngine>

#include "l10n/app_localizations.h"

void qml_register_types_Vantrel_L10n();

namespace vantrel {

L10n::L10n(QObject* parent) : QObject(parent), m_texts(new LocalizedTexts(this)) {
    connect(&localizationEvents(), &LocalizationEvents::loaded, this, &L10n::renew);
}

L10n* L10n::create(QQmlEngine*, QJSEngine*) { return new L10n; }

void L10n::renew() {
    LocalizedTexts* old = m_texts;
    m_texts = new LocalizedTexts(this);
    emit textsChanged();
    if (old) old->deleteLater();
}

void registerL10nQmlModule() {
    // The module lives in a static library, where nothing else would pull its
    // type registration into the program.
    static const bool registered = (qml_register_types_Vantrel_L10n(), true);
    Q_UNUSED(registered);
}

}  // namespace vantrel
