/*
 * Turns YAML into ordered JSON in two stages: yaml-cpp parses the text into a node tree, then
 * convert() walks the tree and builds the JSON value by value. Plain scalars get their type from
 * their spelling, in plainScalar(). Parse failures, unusable keys and unreadable files all leave
 * as YamlError, with the line number where one is known.
 */
#include "yaml_json.h"

#include <cmath>
#include <regex>

#include <QFile>
#include <yaml-cpp/yaml.h>

namespace standin {
namespace {

// These are used with regex_match, which must cover the whole scalar, so 12a matches none of them
// and stays text.
const std::regex kInt10(R"([-+]?[0-9]+)");
const std::regex kInt8(R"(0o[0-7]+)");
const std::regex kInt16(R"(0x[0-9a-fA-F]+)");
const std::regex kFloat(R"([-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?)");

// The core schema's resolution of a plain scalar.
Json plainScalar(const std::string& s) {
    if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return nullptr;
    if (s == "true" || s == "True" || s == "TRUE") return true;
    if (s == "false" || s == "False" || s == "FALSE") return false;
    try {
        // Integers are tried before kFloat, which also matches plain digits. A leading zero
        // doesn't mean octal here: 010 becomes 10.
        if (std::regex_match(s, kInt10)) {
            if (s[0] != '-') {
                const unsigned long long u = std::stoull(s[0] == '+' ? s.substr(1) : s);
                // Values up to INT64_MAX are stored signed, like negative ones; only larger ones,
                // such as 18446744073709551615, stay unsigned.
                if (u <= static_cast<unsigned long long>(INT64_MAX)) return std::int64_t(u);
                return u;
            }
            return std::int64_t(std::stoll(s));
        }
        if (std::regex_match(s, kInt8)) return std::int64_t(std::stoll(s.substr(2), nullptr, 8));
        if (std::regex_match(s, kInt16)) return std::int64_t(std::stoll(s.substr(2), nullptr, 16));
    } catch (const std::out_of_range&) {
        // For example, 18446744073709551616 is one too large for stoull and becomes about
        // 1.8446744e19.
        return std::stod(s);  // beyond 64 bits: the nearest float, as a JSON reader would
    }
    if (std::regex_match(s, kFloat)) return std::stod(s);
    // .inf and .nan have no JSON form; they stay as written.
    return s;
}

Json convert(const YAML::Node& node);

// Keys skip plainScalar(), so 80 and true become the texts "80" and "true", as JSON object keys
// must be texts.
std::string keyText(const YAML::Node& key) {
    if (!key.IsScalar()) throw YamlError("yaml: line " + std::to_string(key.Mark().line + 1) + ": a map key must be a scalar");
    return key.Scalar();
}

Json convert(const YAML::Node& node) {
    switch (node.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
        return nullptr;
    case YAML::NodeType::Scalar: {
        const std::string& tag = node.Tag();
        // yaml-cpp tags quoted scalars with "!", so a quoted "true" or "12" stays text instead of
        // becoming a bool or number.
        if (tag == "!" || tag == "tag:yaml.org,2002:str") return node.Scalar();
        return plainScalar(node.Scalar());
    }
    case YAML::NodeType::Sequence: {
        Json list = Json::array();
        for (const auto& item : node) list.push_back(convert(item));
        return list;
    }
    case YAML::NodeType::Map: {
        Json map = Json::object();
        for (const auto& entry : node) {
            const std::string key = keyText(entry.first);
            // yaml-cpp hands over repeated keys without complaint, and the assignment below would
            // let the last one win silently. Keys are compared as text, so 1 and "1" clash as
            // well.
            if (map.contains(key))
                throw YamlError("yaml: line " + std::to_string(entry.first.Mark().line + 1) + ": mapping key \"" + key +
                                "\" already defined");
            map[key] = convert(entry.second);
        }
        return map;
    }
    }
    return nullptr;
}

}  // namespace

// An empty text loads as a null node and so gives JSON null, not an error.
Json yamlToJson(const std::string& text) {
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        if (e.mark.is_null()) throw YamlError("yaml: " + e.msg);
        // Marks count lines from zero, hence the + 1; an exception without a mark is reported
        // above without a line.
        throw YamlError("yaml: line " + std::to_string(e.mark.line + 1) + ": " + e.msg);
    }
    return convert(root);
}

Json loadYamlFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw YamlError("open " + path.toStdString() + ": " + file.errorString().toStdString());
    return yamlToJson(file.readAll().toStdString());
}

}  // namespace standin
