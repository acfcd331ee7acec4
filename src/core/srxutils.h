#pragma once

#include <QDateTime>
#include <QString>

/// Replaces every "${NAME}" by the value of that environment variable, which is empty when it is not set.
void expandEnvVar(QString& text);

/// The current GPS week and second of week. UTC is taken as GPS time: no leap seconds are applied.
void currentGPSWeeks(int& week, double& secondOfWeek);

/// A GPS time as a calendar time, cut to whole milliseconds. It is labelled UTC only so that no time zone shifts it.
QDateTime dateAndTimeFromGPSweek(int GPSWeek, double GPSWeeks);

/// `name` with "_" for directory separators and control characters, so that a caster's text cannot steer a path.
QString safeFileName(QString name);
