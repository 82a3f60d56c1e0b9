#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "common/background.h"
#include "common/json.h"

namespace vantrel {

// Writes block-style YAML: two blanks per level, texts in double quotes,
// multi-line texts as literal blocks, one final line break. The core reads
// "config.yaml" in this exact layout, and its digest decides whether a new
// configuration is applied, so the output must be byte-for-byte stable.
// Whatever is written reads back as the same value: texts a literal block
// cannot carry exactly are written quoted with escapes instead.
class Yaml {
public:
    // Raises a FormatError for a value JSON cannot hold as data (binary).
    QString encode(const Json& data) const;
    // The same text as UTF-8 bytes, as they are written out.
    QByteArray encodeUtf8(const Json& data) const;
};

const Yaml& yaml();

// Whether a map key must be quoted because a YAML 1.1 or 1.2 reader could
// take it for something else (a boolean, null, a number, a date or time, a
// merge, an indicator …).
bool yamlKeyNeedsQuotes(const QString& key);

// The YAML text of `data` (a JSON value or a record with toJson), written in a
// background worker.
template <typename T>
QCoro::Task<QString> encodeYamlTask(T data) {
    auto work = [data = std::move(data)] { return yaml().encode(toJsonValue(data)); };
    co_return co_await runInBackground(std::move(work));
}

}  // namespace vantrel
