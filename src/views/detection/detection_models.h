#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "marlowen/detection/marlowen_detection.h"

namespace vantrel {

class ProxyChannel;

// Registers the QML module "Vantrel.Detection" (a static library's types).
void registerDetectionQmlModule();

// The page's outside world, process-wide: the prober made for a mixed port,
// the diagnosis, the system-proxy channel and the state it reads. The app's
// defaults serve the app; tests and pictures put their own in.
struct DetectionEnvironment {
    struct Readings {
        bool isStart = false;
        int mixedPort = 0;
        bool tunEnabled = false;
        int port = 0;  // the system proxy's port
        QStringList bypass;
    };
    std::function<std::shared_ptr<DetectionProber>(int mixedPort)> makeProber;
    std::function<QCoro::Task<LocalDiagnosis>(bool started, int mixedPort, bool tunEnabled)> diagnose;
    std::function<Readings()> read;
    ProxyChannel* proxy = nullptr;  // the system-proxy channel, while the app has one
};
DetectionEnvironment& detectionEnvironment();
// Puts the app's defaults back.
void resetDetectionEnvironment();

namespace detection {
// The fixed meanings of the page's colours.
inline constexpr const char* kGreen = "#16A34A";
inline constexpr const char* kAmber = "#F59E0B";
inline constexpr const char* kRed = "#DC2626";
inline constexpr const char* kLightRed = "#EF4444";
QString latencyColor(std::optional<int> ms);
// A diagnosis detail as styled text: escaped, with its "**" emphasis in bold.
QString detailMarkup(const QString& detail);
int unlockColumns(qreal width);
qreal unlockCellRatio(qreal width);
bool latencySideBySide(qreal width);
QString statusName(UnlockStatus status);
QString levelName(DiagLevel level);
}  // namespace detection

// The nine unlock cards, each replaced in its fixed row as its check ends.
class UnlockListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the detection page's model")
public:
    enum Role { NameRole = Qt::UserRole + 1, StatusRole, RegionRole, NoteRole, FlagRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setAll(std::vector<UnlockResult> rows);
    void setRow(int row, UnlockResult result);
    const std::vector<UnlockResult>& rows() const { return m_rows; }

private:
    std::vector<UnlockResult> m_rows;
};

// The network detection page: the local diagnosis, the unlock checks, the
// latency groups, the exit address and the split-routing test.
class DetectionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool exitLoading READ exitLoading NOTIFY exitLoadingChanged)
    Q_PROPERTY(bool diagRunning READ diagRunning NOTIFY diagRunningChanged)
    Q_PROPERTY(bool resetRunning READ resetRunning NOTIFY resetRunningChanged)
    Q_PROPERTY(bool hasDiagnosis READ hasDiagnosis NOTIFY diagnosisChanged)
    Q_PROPERTY(QString diagSummary READ diagSummary NOTIFY diagnosisChanged)
    Q_PROPERTY(QString diagLevel READ diagLevel NOTIFY diagnosisChanged)
    // {level, title, value, detail} per line; the detail is styled text (see detection::detailMarkup).
    Q_PROPERTY(QVariantList diagItems READ diagItems NOTIFY diagnosisChanged)
    Q_PROPERTY(bool systemProxyTaken READ systemProxyTaken NOTIFY diagnosisChanged)
    Q_PROPERTY(UnlockListModel* unlocks READ unlocks CONSTANT)
    // {name, text, color} per target; empty while the group is being tested.
    Q_PROPERTY(QVariantList domestic READ domestic NOTIFY domesticChanged)
    Q_PROPERTY(QVariantList international READ international NOTIFY internationalChanged)
    // {name, domestic, ok, region, flag} per probe.
    Q_PROPERTY(QVariantList split READ split NOTIFY splitChanged)
    Q_PROPERTY(bool hasExit READ hasExit NOTIFY exitChanged)
    Q_PROPERTY(QString exitIp READ exitIp NOTIFY exitChanged)
    Q_PROPERTY(QString exitCountry READ exitCountry NOTIFY exitChanged)
    Q_PROPERTY(QString exitCity READ exitCity NOTIFY exitChanged)
    Q_PROPERTY(QString exitIsp READ exitIsp NOTIFY exitChanged)

public:
    explicit DetectionViewModel(QObject* parent = nullptr);
    ~DetectionViewModel() override;

    bool running() const { return m_running; }
    bool exitLoading() const { return m_exitLoading; }
    bool diagRunning() const { return m_diagRunning; }
    bool resetRunning() const { return m_resetRunning; }
    bool hasDiagnosis() const { return m_diagnosis.has_value(); }
    QString diagSummary() const { return m_diagnosis ? m_diagnosis->summary : QString(); }
    QString diagLevel() const { return m_diagnosis ? detection::levelName(m_diagnosis->level) : QString(); }
    QVariantList diagItems() const;
    bool systemProxyTaken() const { return m_diagnosis && m_diagnosis->systemProxyTaken; }
    UnlockListModel* unlocks() { return &m_unlocks; }
    QVariantList domestic() const { return latencyRows(m_domestic); }
    QVariantList international() const { return latencyRows(m_international); }
    QVariantList split() const;
    bool hasExit() const { return m_exit.has_value(); }
    QString exitIp() const;
    QString exitCountry() const;
    QString exitCity() const;
    QString exitIsp() const;

    const std::vector<LatencyResult>& domesticResults() const { return m_domestic; }
    const std::vector<LatencyResult>& internationalResults() const { return m_international; }
    const std::vector<SplitRouteResult>& splitResults() const { return m_split; }
    const std::optional<LocalDiagnosis>& diagnosis() const { return m_diagnosis; }
    const std::optional<ExitIpInfo>& exit() const { return m_exit; }

    // Each returns at once while one of its kind is going.
    Q_INVOKABLE void runAll();
    Q_INVOKABLE void runDiag();
    Q_INVOKABLE void resetOwnSystemProxy();

    Q_INVOKABLE static QString latencyColor(int ms) { return detection::latencyColor(ms < 0 ? std::nullopt : std::optional<int>(ms)); }
    Q_INVOKABLE static int unlockColumns(qreal width) { return detection::unlockColumns(width); }
    Q_INVOKABLE static qreal unlockCellRatio(qreal width) { return detection::unlockCellRatio(width); }
    Q_INVOKABLE static bool latencySideBySide(qreal width) { return detection::latencySideBySide(width); }
    Q_INVOKABLE static QString flagOf(const QString& code);

signals:
    void runningChanged();
    void exitLoadingChanged();
    void diagRunningChanged();
    void resetRunningChanged();
    void diagnosisChanged();
    void domesticChanged();
    void internationalChanged();
    void splitChanged();
    void exitChanged();

private:
    QCoro::Task<> fullRun();
    QCoro::Task<> diagRun();
    QCoro::Task<> resetRun();
    QCoro::Task<> latencyRun(std::shared_ptr<DetectionProber> prober);
    static QVariantList latencyRows(const std::vector<LatencyResult>& rows);
    void setFlag(bool& flag, bool value, void (DetectionViewModel::*signal)());

    bool m_running = false;
    bool m_exitLoading = false;
    bool m_diagRunning = false;
    bool m_resetRunning = false;
    std::optional<LocalDiagnosis> m_diagnosis;
    UnlockListModel m_unlocks;
    std::vector<LatencyResult> m_domestic;
    std::vector<LatencyResult> m_international;
    std::vector<SplitRouteResult> m_split;
    std::optional<ExitIpInfo> m_exit;
    // Gone with the page: work still in flight then touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace vantrel
