// Settings of the earliest layout from an archive: their ids become file
// names. Whatever the input, an import either fails with an AppError-kind
// error or writes only "profiles/<number>.yaml" and "scripts/<number>.js"
// under the target folder, and nothing anywhere else.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "errors/errors.h"
#include "fuzz_support.h"
#include "migration/legacy_import.h"

using namespace vantrel;

namespace {

QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir scratch;
    // source/profiles holds one profile file an import may copy; target is
    // emptied before each input; beside them nothing may ever appear.
    static const QString source = [] {
        const QString path = scratch.filePath(QStringLiteral("home/source"));
        QDir().mkpath(path + QStringLiteral("/profiles"));
        QFile file(path + QStringLiteral("/profiles/p1.yaml"));
        file.open(QIODevice::WriteOnly);
        file.write("proxies: []\n");
        return path;
    }();
    const QString target = scratch.filePath(QStringLiteral("home/target"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);

    Json settings;
    try {
        settings = parseJson(fuzz::bytesOf(data, size));
    } catch (const AppError&) {
        return 0;
    }
    try {
        oldToNow(settings, source, target);
    } catch (const AppError&) {
    }

    static const QRegularExpression written(
        QRegularExpression::anchoredPattern(QStringLiteral("profiles|scripts|profiles/[0-9]+\\.yaml|scripts/[0-9]+\\.js")));
    for (const QString& file : filesUnder(target))
        fuzz::require(written.match(file).hasMatch(), [&] { return QStringLiteral("an import wrote ") + file; });
    const QStringList all = filesUnder(scratch.path());
    for (const QString& file : all)
        fuzz::require(file.startsWith(QStringLiteral("home/source")) || file.startsWith(QStringLiteral("home/target")) ||
                          file == QStringLiteral("home"),
                      [&] { return QStringLiteral("an import wrote outside its folder: ") + file; });
    fuzz::require(filesUnder(source).size() == 2, QStringLiteral("an import changed its source folder"));
    return 0;
}
