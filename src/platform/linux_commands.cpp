/*
 * Builds the replies to five console commands as text and hands other programs to a child process.
 * run() picks the answer by program name: sc and reg read the runner's own helper record and
 * settings store, while route, tasklist and netstat are free functions that read /proc and Qt's
 * interface list at each call. tasklist and netstat share runningProcesses(), and route and
 * netstat share the decoding of the kernel's hex addresses. Each reply is a CommandOutput whose
 * exit code and wording go together, so callers may depend on both.
 */
#include "platform/linux_commands.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace vantrel {

namespace {

// join() puts this between lines only, so a reply that must end in a line break needs an empty
// last entry. That is why the lists below finish with QString().
const QString kCrLf = QStringLiteral("\r\n");

CommandOutput answer(int exitCode, QString standardOutput, QString standardError = {}) {
    return CommandOutput{exitCode, std::move(standardOutput), std::move(standardError)};
}

// A file that cannot be opened reads as empty text. Processes vanish while /proc is being walked,
// so the callers treat empty as "nothing there" and not as an error.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// ---- "sc query" ---------------------------------------------------------------------

QString scServiceText(const QString& name, bool running) {
    QStringList lines{QString(), QStringLiteral("SERVICE_NAME: %1 ").arg(name),
                      QStringLiteral("        TYPE               : 10  WIN32_OWN_PROCESS  ")};
    if (running) {
        lines << QStringLiteral("        STATE              : 4  RUNNING ")
              << QStringLiteral("                                (STOPPABLE, NOT_PAUSABLE, ACCEPTS_SHUTDOWN)")
              << QStringLiteral("        WIN32_EXIT_CODE    : 0  (0x0)");
    } else {
        // 0x435 is 1077 in hex; the two forms must stay equal.
        lines << QStringLiteral("        STATE              : 1  STOPPED ")
              << QStringLiteral("        WIN32_EXIT_CODE    : 1077  (0x435)");
    }
    lines << QStringLiteral("        SERVICE_EXIT_CODE  : 0  (0x0)") << QStringLiteral("        CHECKPOINT         : 0x0")
          << QStringLiteral("        WAIT_HINT          : 0x0") << QString();
    return lines.join(kCrLf);
}

// The exit code repeats the number in the text. sc() gives this reply both for a service of
// another name and for a helper without a record.
CommandOutput scMissing() {
    return answer(1060, QStringLiteral("[SC] EnumQueryServicesStatus:OpenService FAILED 1060:\r\n\r\n"
                                       "The specified service does not exist as an installed service.\r\n\r\n"));
}

// ---- "reg query" --------------------------------------------------------------------

QString longKeyName(const QString& key) {
    QString name = key;
    // mid(4) drops "HKCU" but keeps the backslash: "HKCU\Software" becomes
    // "HKEY_CURRENT_USER\Software". Other names pass through as they are.
    if (name.startsWith(QStringLiteral("HKCU\\"), Qt::CaseInsensitive)) name = QStringLiteral("HKEY_CURRENT_USER") + name.mid(4);
    return name;
}

CommandOutput regMissing() {
    return answer(1, {}, QStringLiteral("ERROR: The system was unable to find the specified registry key or value.\r\n"));
}

// ---- "route print" ------------------------------------------------------------------

QString ipv4FromProcHex(const QString& hex) {
    // For example "0100007F" is 0x0100007F; its lowest byte 7F comes first, which gives 127.0.0.1.
    const quint32 v = hex.toUInt(nullptr, 16);  // the address's bytes, read as a little-endian number
    return QStringLiteral("%1.%2.%3.%4").arg(v & 0xff).arg((v >> 8) & 0xff).arg((v >> 16) & 0xff).arg(v >> 24);
}

// Empty when the interface is unknown or has no IPv4 address; routeLine() then leaves that column
// blank.
QString firstIPv4Of(const QString& interfaceName) {
    for (const QNetworkAddressEntry& entry : QNetworkInterface::interfaceFromName(interfaceName).addressEntries())
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) return entry.ip().toString();
    return {};
}

// Positive widths align to the right, so each value ends where its column ends.
QString routeLine(const QString& destination, const QString& mask, const QString& gateway, const QString& via, int metric) {
    return QStringLiteral("%1%2%3%4%5")
        .arg(destination, 17)
        .arg(mask, 17)
        .arg(gateway, 16)
        .arg(via, 17)
        .arg(metric, 7);
}

// The exit code is 0 even when /proc/net/route cannot be read; the table then holds just the two
// fixed loopback rows.
CommandOutput routePrint() {
    const QString rule(75, QLatin1Char('='));
    QStringList lines{rule, QStringLiteral("Interface List")};
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        QString mac = iface.hardwareAddress().replace(QLatin1Char(':'), QLatin1Char(' ')).toLower();
        // An all-zero hardware address counts as none, and the row gets dots in its place.
        if (mac == u"00 00 00 00 00 00") mac.clear();
        const QString dots = mac.isEmpty() ? QString(27, QLatin1Char('.')) : mac + QStringLiteral(" ......");
        lines << QStringLiteral("%1...%2%3").arg(iface.index(), 3).arg(dots, iface.humanReadableName());
    }
    lines << rule << QString() << QStringLiteral("IPv4 Route Table") << rule << QStringLiteral("Active Routes:")
          << QStringLiteral("Network Destination        Netmask          Gateway       Interface  Metric");
    lines << routeLine(QStringLiteral("127.0.0.0"), QStringLiteral("255.0.0.0"), QStringLiteral("On-link"),
                       QStringLiteral("127.0.0.1"), 331)
          << routeLine(QStringLiteral("127.0.0.1"), QStringLiteral("255.255.255.255"), QStringLiteral("On-link"),
                       QStringLiteral("127.0.0.1"), 331);
    // Iface Destination Gateway Flags RefCnt Use Metric Mask …
    const QStringList table = readText(QStringLiteral("/proc/net/route")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Row 0 holds the column headings.
    for (qsizetype i = 1; i < table.size(); ++i) {
        const QStringList f = table[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Index 7, the mask, is the highest one used below, so shorter rows are skipped.
        if (f.size() < 8) continue;
        const QString gateway = ipv4FromProcHex(f[2]);
        lines << routeLine(ipv4FromProcHex(f[1]), ipv4FromProcHex(f[7]), gateway == u"0.0.0.0" ? QStringLiteral("On-link") : gateway,
                           firstIPv4Of(f[0]), f[6].toInt() + 25);
    }
    lines << rule << QStringLiteral("Persistent Routes:") << QStringLiteral("  None") << QString();
    return answer(0, lines.join(kCrLf));
}

// ---- "tasklist" ---------------------------------------------------------------------

struct ProcessInfo {
    qint64 pid = 0;
    QString imageName;
    qint64 memoryKb = 0;
};

// Takes a snapshot of /proc sorted by pid. The order matters beyond display: socketOwners() relies
// on it to choose among several holders of one socket.
std::vector<ProcessInfo> runningProcesses() {
    std::vector<ProcessInfo> processes;
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        bool numeric = false;
        const qint64 pid = id.toLongLong(&numeric);
        // /proc also holds folders that are not processes; only the numeric names are.
        if (!numeric) continue;
        ProcessInfo info;
        info.pid = pid;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        // The exe link cannot be read for kernel threads or, usually, for other users' processes.
        // Their name comes from comm, which the kernel cuts to 15 characters.
        info.imageName = exe.isEmpty() ? readText(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() : QFileInfo(exe).fileName();
        if (info.imageName.isEmpty()) continue;  // gone meanwhile
        static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
        // The kernel gives this figure in kB. Without a VmRSS line, as for kernel threads, the
        // capture is empty and converts to 0.
        info.memoryKb = rss.match(readText(QStringLiteral("/proc/%1/status").arg(pid))).captured(1).toLongLong();
        processes.push_back(info);
    }
    // entryList() sorts by name, which would put "10" before "9".
    std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return processes;
}

// The locale is fixed so that the digits group the same way on every machine: 12345 becomes
// "12,345 K".
QString memoryText(qint64 kb) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(kb) + QStringLiteral(" K");
}

// Reads all options first, then filters one snapshot of the processes and prints what is left. A
// bad option or filter returns exit code 1 before /proc is touched.
CommandOutput tasklist(const QStringList& arguments) {
    std::optional<qint64> pidFilter;
    std::optional<QString> imageFilter;
    QString format = QStringLiteral("TABLE");
    bool header = true;
    // Options match in any letter case. /FO and /FI take the next argument and step over it; as
    // the last argument they have no value and end in the invalid-option error.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments[i].toUpper();
        if (argument == u"/NH") {
            header = false;
        } else if (argument == u"/FO" && i + 1 < arguments.size()) {
            format = arguments[++i].toUpper();
        } else if (argument == u"/FI" && i + 1 < arguments.size()) {
            // "IMAGENAME eq core.exe" captures "IMAGENAME" and "core.exe", without blanks at
            // either end. Operators other than eq do not match and are reported as an error.
            static const QRegularExpression filter(QStringLiteral(R"(^\s*(PID|IMAGENAME)\s+eq\s+(.+?)\s*$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = filter.match(arguments[++i]);
            if (!m.hasMatch()) return answer(1, {}, QStringLiteral("ERROR: The search filter cannot be recognized.\r\n"));
            // A repeated filter of the same kind replaces the earlier one, while a PID and an
            // IMAGENAME filter must both hold. Text that is no number becomes pid 0, which matches
            // no process.
            if (m.captured(1).toUpper() == u"PID") pidFilter = m.captured(2).toLongLong();
            else imageFilter = m.captured(2);
        } else {
            return answer(1, {}, QStringLiteral("ERROR: Invalid argument/option - '%1'.\r\n").arg(arguments[i]));
        }
    }
    std::vector<ProcessInfo> processes = runningProcesses();
    std::erase_if(processes, [&](const ProcessInfo& p) {
        return (pidFilter && p.pid != *pidFilter) ||
               (imageFilter && p.imageName.compare(*imageFilter, Qt::CaseInsensitive) != 0);
    });
    // No match still exits with 0, so a caller has to tell it from the text, not from the code.
    if (processes.empty()) return answer(0, QStringLiteral("INFO: No tasks are running which match the specified criteria.\r\n"));

    QStringList lines;
    // Any format other than CSV is printed as the table.
    if (format == u"CSV") {
        if (header) lines << QStringLiteral(R"("Image Name","PID","Session Name","Session#","Mem Usage")");
        // The quotes are needed because the memory text contains commas itself, as in "12,345 K".
        for (const ProcessInfo& p : processes)
            lines << QStringLiteral(R"("%1","%2","Console","1","%3")").arg(p.imageName).arg(p.pid).arg(memoryText(p.memoryKb));
    } else {
        if (header) {
            lines << QString() << QStringLiteral("Image Name                     PID Session Name        Session#    Mem Usage")
                  << QStringLiteral("========================= ======== ================ =========== ============");
        }
        // The widths 25, 8, 16, 11 and 12 match the runs of "=" in the heading; negative ones
        // align to the left. Longer image names are cut to 25 characters to keep the columns in
        // place.
        for (const ProcessInfo& p : processes)
            lines << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(p.imageName.left(25), -25)
                         .arg(p.pid, 8)
                         .arg(QStringLiteral("Console"), -16)
                         .arg(1, 11)
                         .arg(memoryText(p.memoryKb), 12);
    }
    lines << QString();
    return answer(0, lines.join(kCrLf));
}

// ---- "netstat -ano" -----------------------------------------------------------------

std::map<QString, qint64> socketOwners() {
    // Maps a socket's inode number, as text, to the pid that holds it. Processes whose fd folder
    // this user may not read contribute nothing, so their sockets have no entry.
    std::map<QString, qint64> owners;
    for (const ProcessInfo& p : runningProcesses()) {
        // Qt counts an fd link to a socket as a system entry, neither file nor folder; without
        // QDir::System the walk would miss it.
        QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(p.pid), QDir::System | QDir::NoDotAndDotDot);
        while (fds.hasNext()) {
            const QString target = QFileInfo(fds.next()).symLinkTarget();
            // symLinkTarget() returns an absolute path, so the marker is searched for and not
            // expected at the start. "/proc/12/fd/socket:[34567]" yields "34567": 8 characters of
            // marker are skipped and the bracket is chopped off.
            const qsizetype open = target.indexOf(QStringLiteral("socket:["));
            // emplace() keeps the first entry, so a socket shared by a parent and its children
            // goes to the lowest pid.
            if (open >= 0) owners.emplace(target.mid(open + 8).chopped(1), p.pid);
        }
    }
    return owners;
}

QString socketAddressFromProc(const QString& text, bool ipv6) {
    const QString hex = text.section(QLatin1Char(':'), 0, 0);
    const int port = int(text.section(QLatin1Char(':'), 1, 1).toUInt(nullptr, 16));
    if (!ipv6) return ipv4FromProcHex(hex) + QLatin1Char(':') + QString::number(port);
    Q_IPV6ADDR bytes;
    // An IPv6 address is four words of 8 hex digits, each with its bytes reversed. For ::1 the
    // last word is "01000000"; its highest byte, 1, lands in bytes[15].
    for (int word = 0; word < 4; ++word) {
        const quint32 v = hex.mid(word * 8, 8).toUInt(nullptr, 16);
        for (int b = 0; b < 4; ++b) bytes[word * 4 + b] = quint8((v >> (8 * b)) & 0xff);
    }
    return QLatin1Char('[') + QHostAddress(bytes).toString() + QStringLiteral("]:") + QString::number(port);
}

QString tcpStateName(const QString& code) {
    // Keys are the kernel's two-digit hex codes in upper case, hence toUpper() on lookup: "0a"
    // finds LISTENING. A code not listed here prints as UNKNOWN.
    static const std::map<QString, QString> names{
        {QStringLiteral("01"), QStringLiteral("ESTABLISHED")}, {QStringLiteral("02"), QStringLiteral("SYN_SENT")},
        {QStringLiteral("03"), QStringLiteral("SYN_RECEIVED")}, {QStringLiteral("04"), QStringLiteral("FIN_WAIT_1")},
        {QStringLiteral("05"), QStringLiteral("FIN_WAIT_2")},  {QStringLiteral("06"), QStringLiteral("TIME_WAIT")},
        {QStringLiteral("07"), QStringLiteral("CLOSED")},      {QStringLiteral("08"), QStringLiteral("CLOSE_WAIT")},
        {QStringLiteral("09"), QStringLiteral("LAST_ACK")},    {QStringLiteral("0A"), QStringLiteral("LISTENING")},
        {QStringLiteral("0B"), QStringLiteral("CLOSING")}};
    const auto it = names.find(code.toUpper());
    return it == names.end() ? QStringLiteral("UNKNOWN") : it->second;
}

// Lists TCP sockets only. Apart from -p, arguments are accepted without effect, so "-ano" changes
// nothing.
CommandOutput netstat(const QStringList& arguments) {
    bool ipv4 = true;
    bool ipv6 = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i].compare(QStringLiteral("-p"), Qt::CaseInsensitive) == 0 && i + 1 < arguments.size()) {
            // "TCP" selects IPv4 alone and "TCPv6" IPv6 alone. Any other protocol turns both off
            // and leaves just the headings.
            const QString protocol = arguments[++i].toUpper();
            ipv4 = protocol == u"TCP";
            ipv6 = protocol == u"TCPV6";
        }
    }
    // Collected once for both tables, since it walks the open files of every process it can read.
    // A socket opened after this point may be listed with PID 0.
    const auto owners = socketOwners();
    QStringList lines{QString(), QStringLiteral("Active Connections"), QString(),
                      QStringLiteral("  Proto  Local Address          Foreign Address        State           PID")};
    const auto addTable = [&](const QString& path, bool v6) {
        const QStringList table = readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < table.size(); ++i) {
            const QStringList f = table[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // Index 9, the inode, is the last field needed.
            if (f.size() < 10) continue;
            // No owner is found for other users' unreadable processes or for connections no
            // process holds any more; these print PID 0.
            const auto owner = owners.find(f[9]);
            lines << QStringLiteral("  TCP    %1%2%3%4")
                         .arg(socketAddressFromProc(f[1], v6), -23)
                         .arg(socketAddressFromProc(f[2], v6), -23)
                         .arg(tcpStateName(f[3]), -16)
                         .arg(owner == owners.end() ? 0 : owner->second);
        }
    };
    if (ipv4) addTable(QStringLiteral("/proc/net/tcp"), false);
    if (ipv6) addTable(QStringLiteral("/proc/net/tcp6"), true);
    lines << QString();
    return answer(0, lines.join(kCrLf));
}

}  // namespace

// Windows builds take the one in windows/.
#ifndef Q_OS_WIN
std::unique_ptr<CommandRunner> createCommandRunner() { return std::make_unique<LinuxCommandRunner>(); }
#endif

LinuxCommandRunner::LinuxCommandRunner(HelperServiceStandIn helper, InternetSettingsStore internetSettings)
    : m_helper(std::move(helper)), m_internetSettings(std::move(internetSettings)) {}

// The five built-in names match in any case and with or without ".exe", but not with a folder in
// front: "/sbin/route" runs as a child. Built-in answers are made on the calling thread and ignore
// `limit`.
QCoro::Task<CommandOutput> LinuxCommandRunner::run(QString program, QStringList arguments, std::optional<Millis> limit) {
    const QString name = program.toLower().remove(QStringLiteral(".exe"));
    if (name == u"sc") co_return sc(arguments);
    if (name == u"reg") co_return reg(arguments);
    // Arguments are not looked at; whatever they say, the table is printed and no route is
    // changed.
    if (name == u"route") co_return routePrint();
    if (name == u"tasklist") co_return tasklist(arguments);
    if (name == u"netstat") co_return netstat(arguments);
    // The child gets the program as the caller spelled it, not the lowered name, because file
    // names on Linux are case-sensitive.
    auto running = m_processes.run(std::move(program), std::move(arguments), limit);
    CommandOutput output = co_await std::move(running);
    co_return output;
}

CommandOutput LinuxCommandRunner::sc(const QStringList& arguments) const {
    if (arguments.size() != 2 || arguments[0].compare(QStringLiteral("query"), Qt::CaseInsensitive) != 0)
        return answer(1, QStringLiteral("[SC] this stand-in answers only \"sc query <service>\"\r\n"));
    // Only this one service is known. With a record, its alive flag chooses between RUNNING and
    // STOPPED; without one the service counts as not installed.
    if (arguments[1].compare(QStringLiteral("VantrelHelperService"), Qt::CaseInsensitive) != 0) return scMissing();
    const auto record = m_helper.read();
    if (!record) return scMissing();
    return answer(0, scServiceText(arguments[1], record->alive));
}

CommandOutput LinuxCommandRunner::reg(const QStringList& arguments) const {
    // The one accepted shape is four arguments: query, the key, /v and the value's name.
    if (arguments.size() != 4 || arguments[0].compare(QStringLiteral("query"), Qt::CaseInsensitive) != 0 ||
        arguments[2].compare(QStringLiteral("/v"), Qt::CaseInsensitive) != 0)
        return answer(1, {}, QStringLiteral("ERROR: Invalid syntax.\r\nType \"REG QUERY /?\" for usage.\r\n"));
    // Both sides are expanded before comparing, so the short and the long root name are equally
    // accepted, and the reply shows the long one.
    const QString key = longKeyName(InternetSettingsStore::key());
    if (longKeyName(arguments[1]).compare(key, Qt::CaseInsensitive) != 0) return regMissing();
    const auto value = m_internetSettings.value(arguments[3]);
    if (!value) return regMissing();
    QString type;
    QString data;
    if (const auto* number = std::get_if<quint32>(&*value)) {
        type = QStringLiteral("REG_DWORD");
        // Printed in hex without padding: 1 becomes 0x1 and 255 becomes 0xff.
        data = QStringLiteral("0x") + QString::number(*number, 16);
    } else {
        type = QStringLiteral("REG_SZ");
        data = std::get<QString>(*value);
    }
    // One arg() call fills all four places at once. With chained calls, a "%1" inside the stored
    // text would be taken for a place to fill.
    return answer(0, QStringLiteral("\r\n%1\r\n    %2    %3    %4\r\n\r\n").arg(key, arguments[3], type, data));
}

}  // namespace vantrel
