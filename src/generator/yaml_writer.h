#pragma once

#include <QString>

#include "common/json.h"

namespace vantrel {

// Writes block-style YAML: two blanks per level, texts in double quotes,
// multi-line texts as literal blocks, one final line break. The core reads
// "config.yaml" in this exact layout, and its digest decides whether a new
// configuration is applied, so the output must be byte-for-byte stable.
class Yaml {
public:
    QString encode(const Json& data) const;
};

const Yaml& yaml();

// Whether a map key must be quoted because a YAML reader could take it for
// something else (a boolean, a number, an indicator …).
bool yamlKeyNeedsQuotes(const QString& key);

}  // namespace vantrel
