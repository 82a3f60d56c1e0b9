/*
 * Checks the zip code in both directions: which entry names may be unpacked, whether written files
 * come back byte for byte, and how unpacking ends on oversized or unreadable input. Archives come
 * from two sources. ZipWriter makes ordinary ones, while writeRawArchive goes straight to QuaZip
 * so that bad names and links reach unpackZip unfiltered. Each test works in a folder of its own
 * under the temporary root, so leftovers of one cannot satisfy another.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "archive/zip_archive.h"
#include "errors/errors.h"
#include "support/test_support.h"

using vantrel::test::readFile;
using vantrel::test::writeFile;

using namespace vantrel;

namespace {
QString dir(const QString& name) { return test::tempRoot() + "/zip-" + name; }

// An archive with entries exactly as given, links included, as a hostile sender could make it.
struct RawEntry {
    QString name;
    QByteArray content;
    bool symlink = false;
};
// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper, and
// the calling test goes on.
void writeRawArchive(const QString& path, const std::vector<RawEntry>& entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& e : entries) {
        QuaZipNewInfo info(e.name);
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes. The cast comes
        // before the shift because 0xA1FF << 16 does not fit a signed int.
        if (e.symlink) info.externalAttr = quint32(S_IFLNK | 0777) << 16;
        QuaZipFile out(&zip);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly, info));
        out.write(e.content);
        out.close();
    }
    zip.close();
}
}  // namespace

TEST(ZipArchive, EntryNamesThatLeaveTheFolderAreRefused) {
    // A name may step back as long as it stays inside: "profiles/../config.json" goes down one and
    // up one, while "profiles/../../outside" ends one level above the folder. Backslashes count as
    // separators on every platform, and a name that resolves to the folder itself is refused too.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"config.json", "config.json"},
        {"profiles/1.yaml", "profiles/1.yaml"},
        {"profiles/../config.json", "config.json"},
        {"./scripts//2.js", "scripts/2.js"},
        {"../outside", std::nullopt},
        {"profiles/../../outside", std::nullopt},
        {"..\\outside", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\windows\\x", std::nullopt},
        {"C:/x", std::nullopt},
        {"C:x", std::nullopt},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(safeEntryPath(name), expected) << name.toStdString();
}

TEST(ZipArchive, WrittenFilesComeBackWithTheirContent) {
    writeFile(dir("src") + "/a.txt", "alpha");
    writeFile(dir("src") + "/b.bin", QByteArray(200000, 'x'));
    {
        ZipWriter zip(dir("out") + "/a.zip");
        zip.addFile("first/a.txt", dir("src") + "/a.txt");
        zip.addFile("b.bin", dir("src") + "/b.bin");
        zip.close();
    }
    const QStringList written = unpackZip(dir("out") + "/a.zip", dir("unpacked"), 1 << 20);
    EXPECT_EQ(written, (QStringList{"first/a.txt", "b.bin"}));
    EXPECT_EQ(readFile(dir("unpacked") + "/first/a.txt"), "alpha");
    EXPECT_EQ(readFile(dir("unpacked") + "/b.bin"), QByteArray(200000, 'x'));

    // The same archive held in memory unpacks the same.
    QBuffer held;
    held.setData(readFile(dir("out") + "/a.zip"));
    EXPECT_EQ(unpackZip(&held, dir("from-memory"), 1 << 20), written);
    EXPECT_EQ(readFile(dir("from-memory") + "/first/a.txt"), "alpha");
    EXPECT_EQ(readFile(dir("from-memory") + "/b.bin"), QByteArray(200000, 'x'));
}

TEST(ZipArchive, HostileEntriesWriteNothingOutsideTheFolder) {
    const QString root = dir("hostile");
    // The target is root/out, so both climbing names would land directly in root, where the checks
    // below look for them.
    writeRawArchive(root + "/in.zip", {{"../escaped.txt", "x"},
                                       {"sub/../../escaped2.txt", "x"},
                                       {"/tmp/absolute.txt", "x"},
                                       {"link", "/etc", true},
                                       {"folder/", ""},
                                       {"kept.txt", "fine"}});
    const QStringList written = unpackZip(root + "/in.zip", root + "/out", 1 << 20);
    EXPECT_EQ(written, QStringList{"kept.txt"});
    EXPECT_FALSE(QFileInfo::exists(root + "/escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/escaped2.txt"));
    // exists() follows a link and is false for a dangling one, so isSymLink() is asked as well.
    EXPECT_FALSE(QFileInfo(root + "/out/link").exists() || QFileInfo(root + "/out/link").isSymLink());
    // QDir::System makes the listing include links with missing targets. The bare "folder/" entry
    // must leave no directory either.
    EXPECT_EQ(QDir(root + "/out").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"kept.txt"});
}

TEST(ZipArchive, UnpackingStopsAtTheSizeCapAndOnDamagedArchives) {
    const QString root = dir("cap");
    // Zeros pack into almost nothing: only the unpacked size counts.
    writeRawArchive(root + "/bomb.zip", {{"a", QByteArray(600 * 1024, '\0')}, {"b", QByteArray(600 * 1024, '\0')}});
    EXPECT_LT(QFileInfo(root + "/bomb.zip").size(), 20 * 1024);
    // Each entry has 614,400 bytes, below the cap of 1,048,576, but together they reach 1,228,800.
    // The cap therefore has to cover the sum over all entries; twice the cap lets the same archive
    // through.
    EXPECT_THROW(unpackZip(root + "/bomb.zip", root + "/out", 1024 * 1024), AppError);
    EXPECT_NO_THROW(unpackZip(root + "/bomb.zip", root + "/out2", 2 * 1024 * 1024));
    QBuffer bomb;
    bomb.setData(readFile(root + "/bomb.zip"));
    EXPECT_THROW(unpackZip(&bomb, root + "/out5", 1024 * 1024), AppError);

    writeFile(root + "/not.zip", "this is not an archive");
    EXPECT_THROW(unpackZip(root + "/not.zip", root + "/out3", 1024), AppError);
    EXPECT_THROW(unpackZip(root + "/missing.zip", root + "/out4", 1024), AppError);
}
