/*
 * Reads and writes the program's options through short-lived QSettings objects, so that a stored
 * value is seen by the next reader. The typed readers build on the plain text of an option, and
 * paths also have their environment variables expanded. Writing goes through one function, which
 * restricts the file's permissions before any value reaches it. The store must have been named
 * first, since the name decides which file is opened.
 */
#include "settings.h"

#include "srxutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace settings {
namespace {

/// The file holds passwords. QSettings keeps the permissions of an existing file, so the file is created here and is
/// never readable by others, not even for a moment.
void makePrivate(const QString& name) {
    QFile file(name);
    if (QFileInfo(name).isFile()) {
        // The mask takes rights away and adds none: mode 0644 becomes 0600, and 0400 stays 0400.
        file.setPermissions(file.permissions() & (QFile::ReadOwner | QFile::WriteOwner));
    } else {
        QDir().mkpath(QFileInfo(name).path());
        // NewOnly makes the call fail if the file has appeared since the test, where WriteOnly
        // alone would empty it.
        file.open(QFile::WriteOnly | QFile::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace

void nameStore() {
    QCoreApplication::setOrganizationName("HVL");
    QCoreApplication::setOrganizationDomain("hvl.example");
    QCoreApplication::setApplicationName("HVL_NTRIP_Client");
}

void prepareStore() {
    makePrivate(fileName());
    if (QSettings().allKeys().isEmpty()) {
        store({{casterHost, "caster.centipede.fr"},
               {casterPort, 80},
               {rnxIntr, "15 min"},
               {rnxSkel, "SKL"},
               {waitTime, 2}});
    }
}

QString fileName() {
    return QSettings().fileName();
}

QString text(Key key) {
    return QSettings().value(key.name).toString();
}

int integer(Key key) {
    return text(key).toInt();
}

QStringList list(Key key) {
    return QSettings().value(key.name).toStringList();
}

QString path(Key key) {
    QString result = text(key);
    expandEnvVar(result);
    return result;
}

QString rinexDirectory(const QString& last) {
    const QString directory = path(rnxPath);
    if (directory.isEmpty())
        return last;
    return directory.endsWith(QDir::separator()) ? directory : directory + QDir::separator();
}

bool appendFiles() {
    // Qt::Checked is 2, so a stored 1 does not count as set.
    return integer(rnxAppend) == Qt::Checked;
}

bool store(std::initializer_list<std::pair<Key, QVariant>> values) {
    QSettings file;
    makePrivate(file.fileName());
    for (const auto& [key, value] : values)
        file.setValue(key.name, value);
    // Writes the values out now, so that the status below tells whether that worked.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace settings
