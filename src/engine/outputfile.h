#pragma once

#include "reporter.h"

#include <QString>

#include <string_view>

/// An output file that takes whole blocks: each reaches the file in one write, or not at all.
///
/// A failure is reported once, with the path and the system's reason, and every later block is tried again.
class OutputFile {
public:
    explicit OutputFile(Reporter report);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Closes the current file and opens the one at `path`, which is emptied unless `append` is set.
    void open(const QString& path, bool append);
    void close();

    /// Whether the file is open, if need be after another try.
    bool ensureOpen();

    /// Whether the open file holds nothing yet.
    bool isEmpty() const;

    bool write(std::string_view block);

private:
    void fail(const char* action, int error);

    Reporter report;
    QString path;
    bool append = false;
    int descriptor = -1;
    bool failing = false;
};
