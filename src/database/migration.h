#pragma once

#include "database/sqlite.h"

namespace vantrel::db {

// Brings a freshly opened file to the current schema: a new file gets every
// table and index, an older one is upgraded, and the user version is written.
// All of it runs in one transaction, so a failure leaves the file as it was
// and the next opening tries again. A damaged file is refused untouched.
void migrateSchema(Connection& c);

// The upgrade step from `from` to `to` (nothing unless `from` is below 2).
void upgradeSchema(Connection& c, int from, int to);

// Rewrites a rules table of the first layout (whole rule lines in "value")
// into the current columns. Lines that cannot be read are dropped with their
// links and logged, since a row without a rule action breaks every read.
void migrateRules(Connection& c);

}  // namespace vantrel::db
