#pragma once

#include <QString>

// Seeds profile 1's overwrite for the overwrite pictures: its mode, its added
// rules (valid and invalid ones) and two stored scripts, the first chosen.
void seedOverwrite(const QString& mode);
