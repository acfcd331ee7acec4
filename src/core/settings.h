#pragma once

#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

/// The persisted options. Nothing is kept in memory: every call asks the store. Any thread may read.
namespace settings {

struct Key {
    const char* name;
};

inline constexpr Key casterHost{"casterHost"};
inline constexpr Key casterPort{"casterPort"};
inline constexpr Key casterUser{"casterUser"};
inline constexpr Key casterPassword{"casterPassword"};
inline constexpr Key proxyHost{"proxyHost"};
inline constexpr Key proxyPort{"proxyPort"};
inline constexpr Key waitTime{"waitTime"};
inline constexpr Key outFile{"outFile"};
inline constexpr Key outPort{"outPort"};
inline constexpr Key rnxPath{"rnxPath"};
inline constexpr Key rnxScript{"rnxScript"};
inline constexpr Key rnxIntr{"rnxIntr"};
inline constexpr Key rnxSampl{"rnxSampl"};
inline constexpr Key rnxSkel{"rnxSkel"};
inline constexpr Key rnxAppend{"rnxAppend"};
inline constexpr Key logFile{"logFile"};
inline constexpr Key mountPoints{"mountPoints"};
inline constexpr Key font{"font"};

/// Gives the store its name. Must precede every other call.
void nameStore();

/// Writes the first-run defaults into an empty store and makes its file readable by its owner alone.
void prepareStore();

QString fileName();

/// Empty when missing.
QString text(Key key);

/// 0 when missing or not a decimal integer.
int integer(Key key);

QStringList list(Key key);

/// The text with its environment references expanded.
QString path(Key key);

/// Where RINEX, skeleton and raw files lie: ends with a separator, or is empty for the working directory. A
/// running stream passes its `last` directory, which it keeps when the option has been emptied.
QString rinexDirectory(const QString& last = {});

/// Whether existing output files are continued rather than started afresh.
bool appendFiles();

/// Returns false when the file could not be written. The values then hold for this process only.
bool store(std::initializer_list<std::pair<Key, QVariant>> values);

} // namespace settings
