#pragma once

#include <stdexcept>
#include <string>

#include <QString>
#include <nlohmann/json.hpp>

// Profiles are YAML; everything the stand-in hands on is JSON. Plain scalars
// are typed by the YAML 1.2 core schema, quoted ones stay texts, and map keys
// keep their order.

namespace standin {

using Json = nlohmann::ordered_json;

// A text that is not YAML, or not the YAML a profile may hold. The message
// starts with "yaml: " so the app files it as a parse failure.
class YamlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Json yamlToJson(const std::string& text);

// Reads and converts a file. A missing or unreadable file raises YamlError
// too, with the reason ("open <path>: …").
Json loadYamlFile(const QString& path);

}  // namespace standin
