#pragma once

#include <memory>

#include <QString>

namespace vantrel {

// Starts a program with administrator rights after the user agreed (the
// shell's "runas" verb). Gives the shell's result code: above 32 when the
// start was accepted, 32 or less when it was refused or failed. It does not
// wait for the program to end.
class Elevation {
public:
    virtual ~Elevation() = default;
    virtual qint64 shellExecute(const QString& verb, const QString& file, const QString& parameters) = 0;
};

// The elevation of this platform.
std::unique_ptr<Elevation> createElevation();

}  // namespace vantrel
