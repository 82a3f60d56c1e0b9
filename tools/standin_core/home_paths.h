#pragma once

#include <QString>

// Files the core writes or deletes must lie inside its home directory. Paths
// are checked after links are resolved, on the path that is then used, so a
// link or ".." cannot lead outside.

namespace standin {

// The path with every link resolved; a relative path is taken from `home`.
// For a path that does not exist yet: the real path of its nearest existing
// folder joined with the rest. Empty when links loop.
QString realPath(const QString& path, const QString& home);

// The real path of `path` when it lies strictly inside `home`, else empty.
QString realPathInsideHome(const QString& path, const QString& home);

}  // namespace standin
