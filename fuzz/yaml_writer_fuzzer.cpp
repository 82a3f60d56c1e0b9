// The YAML writer: any JSON tree in; a YAML reader must read the output back
// as the same tree.
#include "fuzz_support.h"
#include "generator/yaml_writer.h"
#include "tools/standin_core/yaml_json.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json tree;
    try {
        tree = parseJson(fuzz::bytesOf(data, size));
    } catch (const FormatError&) {
        return 0;
    }
    QString text;
    try {
        text = yaml().encode(tree);
    } catch (const FormatError&) {
        return 0;
    }
    fuzz::require(text == yaml().encode(tree), QStringLiteral("output not stable"));
    Json back;
    try {
        back = standin::yamlToJson(text.toStdString());
    } catch (const std::exception& e) {
        fuzz::fail(QStringLiteral("output unreadable: %1\n%2").arg(QString::fromUtf8(e.what()), text));
    }
    fuzz::require(back == tree, [&] {
        return QStringLiteral("read back differently:\n%1\n%2\n%3").arg(dumpJson(tree), text, dumpJson(back));
    });
    return 0;
}
