#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "l10n/localized_texts.h"

class QJSEngine;
class QQmlEngine;

namespace vantrel {

// QML's way to the texts: `L10n.texts.add`, `L10n.texts.existsTip(label)`,
// `L10n.texts.lookupKey(key)`. `texts` is a new object after every load, so
// every binding that reads a text follows a change of language at once.
class L10n : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(vantrel::LocalizedTexts* texts READ texts NOTIFY textsChanged)

public:
    explicit L10n(QObject* parent = nullptr);
    static L10n* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    LocalizedTexts* texts() const { return m_texts; }

signals:
    void textsChanged();

private:
    void renew();

    QPointer<LocalizedTexts> m_texts;
};

// Makes the module "Vantrel.L10n" importable; call once before loading QML.
void registerL10nQmlModule();

}  // namespace vantrel
