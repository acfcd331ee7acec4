#pragma once

#include <QString>

/// Starts the user's script on completed RINEX files. All streams complete theirs in the same second, and a start takes
/// milliseconds, so one thread of the process works them off in turn. It starts what is still due when the process
/// exits.
namespace rinexscript {

/// Has "nohup `script` `file`" started as a detached process. Returns at once. Any thread may call it.
void start(const QString& script, const QString& file);

/// Creates that thread, and makes SIGTERM, SIGINT and SIGHUP end the process only when no start is due. Sent again,
/// they end it at once.
void prepare();

} // namespace rinexscript
