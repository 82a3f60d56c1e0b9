#include <gtest/gtest.h>

#include "generator/yaml_writer.h"

using namespace vantrel;

TEST(YamlWriter, BlockLayoutWithQuotedTexts) {
    const Json data = Json::parse(R"({
        "mixed-port": 27890, "allow-lan": false, "mode": "rule", "ratio": 1.5, "whole": 2.0, "none": null,
        "empty-text": "", "empty-list": [], "empty-map": {},
        "tun": {"enable": true, "dns-hijack": ["any:53"]},
        "proxies": [{"name": "a \"quoted\" \\ one", "port": 443}, [1, 2]],
        "script": "line1\nline2\n", "note": "x\ny"
    })");
    EXPECT_EQ(yaml().encode(data).toStdString(),
              "mixed-port: 27890\n"
              "allow-lan: false\n"
              "mode: \"rule\"\n"
              "ratio: 1.5\n"
              "whole: 2.0\n"
              "none: null\n"
              "empty-text: \"\"\n"
              "empty-list: []\n"
              "empty-map: {}\n"
              "tun:\n"
              "  enable: true\n"
              "  dns-hijack:\n"
              "    - \"any:53\"\n"
              "proxies:\n"
              "  - name: \"a \\\"quoted\\\" \\\\ one\"\n"
              "    port: 443\n"
              "  - - 1\n"
              "    - 2\n"
              "script: |\n"
              "  line1\n"
              "  line2\n"
              "note: |-\n"
              "  x\n"
              "  y\n");
}

TEST(YamlWriter, KeysAreQuotedOnlyWhereAReaderCouldMisreadThem) {
    const std::vector<std::pair<QString, bool>> cases = {
        {"mixed-port", false}, {"example.com", false}, {"*.example.com", true}, {"true", true}, {"NULL", true},
        {"~", true},           {"-", true},            {"- a", true},          {"? a", true},  {"a:", true},
        {"a: b", true},        {"a:b", false},         {"a #b", true},         {"a#b", false}, {"443", true},
        {"1.5", true},         {"0x1F", true},         {" lead", true},        {"trail ", true}, {"", true},
        {"[x]", true},         {"%tag", true},         {"@home", true},        {"+", false},
    };
    for (const auto& [key, quote] : cases) EXPECT_EQ(yamlKeyNeedsQuotes(key), quote) << key.toStdString();
    EXPECT_EQ(yaml().encode(Json::parse(R"({"hosts": {"*.lan": "10.0.0.1", "router": ["a", "b"]}})")).toStdString(),
              "hosts:\n  \"*.lan\": \"10.0.0.1\"\n  router:\n    - \"a\"\n    - \"b\"\n");
}

TEST(YamlWriter, TheSameInputGivesTheSameBytes) {
    const Json data = Json::parse(R"({"b": 1, "a": {"z": [true, "t"], "y": null}})");
    EXPECT_EQ(yaml().encode(data), yaml().encode(parseJson(dumpJson(data))));
    EXPECT_EQ(yaml().encode(Json::array()).toStdString(), "[]\n");
}
