// Elevation through the shell's execute function.
#include "platform/elevation.h"

#include "win32/elevation.h"

namespace vantrel {

namespace {

class ShellElevation : public Elevation {
public:
    qint64 shellExecute(const QString& verb, const QString& file, const QString& parameters) override {
        // The shell's result is passed on as a plain number; Windows::runas compares it with 32 to
        // tell success from failure.
        return qint64(win32::shellExecute(verb.toStdWString(), file.toStdWString(), parameters.toStdWString()));
    }
};

}  // namespace

std::unique_ptr<Elevation> createElevation() { return std::make_unique<ShellElevation>(); }

}  // namespace vantrel
