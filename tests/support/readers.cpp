/*
 * Turns the program's RINEX, ASCII and binary outputs into records on one time scale, milliseconds
 * of GPS time, and throws std::runtime_error at the first thing out of place. The ASCII and binary
 * readers insert each record at the start of its second, which undoes the reversed order there.
 */
#include "readers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sstream>
#include <stdexcept>

namespace sim {
namespace {

void need(bool holds, const std::string& what) {
    if (!holds)
        throw std::runtime_error(what);
}

std::string nextLine(std::istream& input) {
    std::string line;
    // A last line without its newline fails too, because getline() then reaches the end of the
    // text.
    need(std::getline(input, line).good(), "the text ends too early");
    return line;
}

// Week 2 and second 1.5 give 1209601500.
std::int64_t toGpsMs(int week, double second) {
    return week * 604800'000LL + std::llround(second * 1000);
}

// The line holds GPS time already, so no leap seconds are added, unlike in gpsMsAt(). timegm()
// keeps the local zone out of it.
std::int64_t epochTime(const std::string& line) {
    const auto number = [&](int column) { return std::stoi(line.substr(column, 3)); };
    std::tm time{};
    time.tm_year = 100 + number(0);
    time.tm_mon = number(3) - 1;
    time.tm_mday = number(6);
    time.tm_hour = number(9);
    time.tm_min = number(12);
    return (timegm(&time) - 315964800) * 1000 + std::llround(std::stod(line.substr(15, 11)) * 1000);
}

template <typename T>
T fieldAt(const std::string& bytes, std::size_t offset) {
    T value;
    // Copied because the offset need not be aligned for T. The bytes are taken in the order of the
    // host.
    std::memcpy(&value, &bytes[offset], sizeof value);
    return value;
}

} // namespace

std::vector<Record> readRinex(const std::string& text) {
    std::vector<Record> records;
    std::istringstream input(text);
    // The label must begin in column 60 exactly.
    while (!text.empty() && nextLine(input).find("END OF HEADER") != 60) {
    }
    while (input.peek() != EOF) {
        const std::string epoch = nextLine(input);
        need(epoch.size() > 32 && epoch[18] == '.' && epoch.substr(26, 3) == "  0", "not an epoch line: " + epoch);
        const std::size_t count = std::stoul(epoch.substr(29, 3));
        std::string satellites = epoch.substr(32);
        // The list may go on in further lines, from column 32. For 20 satellites, lines are joined
        // until there are 60 characters.
        while (satellites.size() < 3 * count)
            satellites += nextLine(input).substr(32);
        std::ranges::replace(satellites, ' ', '0');

        for (std::size_t i = 0; i < count; ++i) {
            const std::string first = nextLine(input), both = first + nextLine(input);
            // Eight fields of 16 columns, five on the first line (80) and three on the second,
            // less the two columns after the last value (46).
            need(first.size() == 80 && both.size() == 126, "columns are shifted: " + both);
            Record& record = records.emplace_back(Record{epochTime(epoch), satellites.substr(3 * i, 3)});
            for (std::size_t type = 0; type < std::size(measurements); ++type)
                record.*measurements[type] = std::stod(both.substr(16 * type, 14));
        }
    }
    return records;
}

std::vector<Record> readAscii(const std::string& text, const std::string& station) {
    std::vector<Record> records;
    for (std::istringstream input(text); input.peek() != EOF;) {
        need(nextLine(input) == "A", "a second does not begin with A");
        const auto secondStart = std::ssize(records);
        for (std::string line; (line = nextLine(input)) != "C";) {
            std::istringstream fields(line);
            std::string id;
            Record record;
            int week = 0;
            double second = 0;
            fields >> id >> record.satellite >> week >> second;
            record.gpsMs = toGpsMs(week, second);
            for (const auto measurement : measurements)
                fields >> record.*measurement;
            // good() also wants a character after the last number, since reaching the end of the
            // line sets eofbit.
            need(fields.good(), "not an observation line: " + line);
            if (id == station)
                records.insert(records.begin() + secondStart, record);
        }
    }
    return records;
}

std::vector<Record> readBinary(const std::string& bytes, const std::string& station) {
    std::vector<Record> records;
    std::ptrdiff_t secondStart = 0;
    for (std::size_t at = 0; at < bytes.size(); secondStart = std::ssize(records)) {
        need(bytes[at++] == 'A', "a second does not begin with A");
        // A block is 'B' and 120 bytes. The strict comparison asks for one byte more, so that the
        // marker after the block can be read.
        for (; at + 121 < bytes.size() && bytes[at] == 'B'; at += 121) {
            const std::string image = bytes.substr(at + 1, 120);
            const int number = fieldAt<int>(image, 28);
            // Adding 100 and dropping the first digit pads the number: 5 becomes "105", then "05".
            Record record{toGpsMs(fieldAt<int>(image, 36), fieldAt<double>(image, 40)),
                          image[25] + std::to_string(100 + number).substr(1)};
            for (std::size_t type = 0; type < std::size(measurements); ++type)
                record.*measurements[type] = fieldAt<double>(image, 48 + 8 * type);
            // Compares as a C string, so the name ends at its first zero byte.
            if (&image[4] == station)
                records.insert(records.begin() + secondStart, record);
        }
        if (at == bytes.size() || bytes[at] == 'B')
            break; // the rest is still on its way
        need(bytes[at++] == 'C', "a second does not end with C");
    }
    return records;
}

} // namespace sim
