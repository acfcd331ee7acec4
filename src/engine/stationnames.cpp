#include "stationnames.h"

#include "srxutils.h"
#include "streamentry.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <mutex>

namespace {

constexpr qsizetype id4Length = 4;

/// Identifiers are compared in this form, because they must differ as file names too.
QString asFileName(const QByteArray& staID) {
    return safeFileName(QString::fromLatin1(staID));
}

/// What follows from the whole list, worked out once so that no stream has to walk it.
class StationIndex {
public:
    explicit StationIndex(const QStringList& entries) : entries(entries) {
        for (const QString& text : entries) {
            const auto entry = StreamEntry::parse(text, 2);
            mountpoints += entry ? std::optional(mountpointOf(entry->url()).toLatin1()) : std::nullopt;
            countFragments(text);
        }
        assignIdentifiers();
    }

    QStringList entries;
    QList<std::optional<QByteArray>> mountpoints;
    QByteArrayList identifiers;
    QHash<QStringView, int> entriesContaining; // every text as short as an ID4; the keys point into `entries`
    QHash<QString, int> streamsWithId4;

private:
    void countFragments(QStringView text) {
        QSet<QStringView> fragments;
        for (qsizetype start = 0; start < text.size(); ++start) {
            for (qsizetype length = 1; length <= id4Length; ++length)
                fragments += text.mid(start, length);
        }
        for (const QStringView fragment : fragments)
            ++entriesContaining[fragment];
    }

    void assignIdentifiers() {
        QSet<QString> allMountpoints, taken;
        for (const auto& mountpoint : mountpoints)
            allMountpoints += asFileName(mountpoint.value_or(""));

        QHash<QString, int> nextNumber;
        for (const auto& mountpoint : mountpoints) {
            QByteArray& id = identifiers.emplace_back();
            if (!mountpoint)
                continue;
            id = *mountpoint;
            int& number = nextNumber[asFileName(id)];
            if (number == 0) {
                ++number;
            } else {
                do
                    id = mountpoint->left(mountpoint->size() - 1) + QByteArray::number(number++);
                while (allMountpoints.contains(asFileName(id)) || taken.contains(asFileName(id)));
            }
            taken += asFileName(id);
            ++streamsWithId4[asFileName(id).left(id4Length)];
        }
    }
};

std::shared_ptr<const StationIndex> indexOf(const QStringList& entries) {
    static std::mutex mutex;
    static std::shared_ptr<const StationIndex> index;

    // Within a run the two lists share their data, and comparing them costs nothing.
    const std::scoped_lock guard(mutex);
    if (!index || index->entries != entries)
        index = std::make_shared<const StationIndex>(entries);
    return index;
}

} // namespace

QByteArray stationIdentifier(const QString& mountpoint, int iMount, const QStringList& entries) {
    const auto index = indexOf(entries);
    QByteArray name = mountpoint.toLatin1();
    return index->mountpoints.value(iMount) == name ? index->identifiers[iMount] : name;
}

RinexStationName rinexStationName(const QByteArray& staID, const QStringList& entries) {
    const auto index = indexOf(entries);
    const QString name = asFileName(staID);
    const QString id4 = name.left(id4Length);
    // Numbering or encoding can give an ID4 that stands in no entry, hence the second test.
    const bool ambiguous = index->entriesContaining.value(id4) > 1 || index->streamsWithId4.value(id4) > 1;
    return {id4, ambiguous ? '_' + name.mid(id4Length) : QString()};
}
