#pragma once

#include <QString>
#include <QTextStream>
#include <nlohmann/json.hpp>
#include <string>

// The small text conversions every part of the stand-in core uses.
namespace standin {

inline void warn(const QString& text) { QTextStream(stderr) << "VantrelCore: " << text << Qt::endl; }

inline std::string str(const QString& s) { return s.toStdString(); }

inline QString text(const nlohmann::ordered_json& j) {
    return j.is_string() ? QString::fromStdString(j.get<std::string>()) : QString();
}

inline QString field(const nlohmann::ordered_json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? QString() : text(*it);
}

}  // namespace standin
