#pragma once

#include <optional>

#include <QString>

namespace vantrel {

// Where the stand-in of the helper service lives on platforms without
// Windows services: the helper, started on its port, records itself in a
// state file ("RUNNING <pid> <port>"); the "sc" stand-in and the elevation
// stand-in read that record.
struct HelperServiceStandIn {
    quint16 port = 47890;
    QString stateFilePath = defaultStateFilePath();
    QString helperPath = defaultHelperPath();

    struct Record {
        qint64 pid = 0;
        quint16 port = 0;
        bool alive = false;  // that process still runs, and it is the helper
    };
    // None when no helper was ever installed (no state file).
    std::optional<Record> read() const;
    // Ends the recorded helper, if it still runs, and forgets it.
    void remove() const;

    static QString defaultStateFilePath();
    static QString defaultHelperPath();
};

}  // namespace vantrel
