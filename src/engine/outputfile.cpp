/*
 * Writes blocks to one file at a time through a POSIX descriptor. `open` stores the path and the
 * mode, and `write` goes through `ensureOpen`, so a file that could not be opened gets another try
 * with the next block. `failing` silences `fail` after its first report, until a block is written
 * whole or the file is closed.
 */
#include "outputfile.h"

#include <QFile>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

OutputFile::OutputFile(Reporter report) : report(std::move(report)) {}

OutputFile::~OutputFile() {
    close();
}

void OutputFile::open(const QString& path, bool append) {
    close();
    this->path = path;
    this->append = append;
    ensureOpen();
}

void OutputFile::close() {
    // A network file system may report a failed write only now.
    if (descriptor >= 0 && ::close(descriptor) != 0)
        fail("write", errno);
    descriptor = -1;
    path.clear();
    failing = false;
}

bool OutputFile::ensureOpen() {
    if (descriptor < 0) {
        // With O_APPEND a write goes to the end of the file wherever the offset stands, so
        // `isEmpty` and the repair in `write` may seek freely.
        const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (append ? 0 : O_TRUNC);
        const QByteArray name = QFile::encodeName(path);
        descriptor = ::open(name.constData(), flags, 0666);
        if (descriptor < 0)
            fail("open", errno);
    }
    return descriptor >= 0;
}

bool OutputFile::isEmpty() const {
    // A descriptor that cannot seek, such as a pipe, yields -1 and counts as empty.
    return ::lseek(descriptor, 0, SEEK_END) <= 0;
}

bool OutputFile::write(std::string_view block) {
    if (!ensureOpen())
        return false;

    // A write is cut short only when something is wrong, and the next one tells what.
    for (off_t written = 0; written < std::ssize(block);) {
        const ssize_t count = ::write(descriptor, block.data() + written, block.size() - written);
        if (count >= 0) {
            written += count;
        } else if (errno != EINTR) {
            fail("write", errno);
            // Cuts off the part already written. If 300 of 500 bytes made the file 1300 bytes
            // long, it goes back to 1000.
            if (written > 0 && ::ftruncate(descriptor, ::lseek(descriptor, 0, SEEK_END) - written) != 0)
                fail("repair", errno);
            return false;
        }
    }
    failing = false;
    return true;
}

void OutputFile::fail(const char* action, int error) {
    if (!std::exchange(failing, true)) {
        const QString reason = QString::fromStdString(std::generic_category().message(error));
        report(QString("Cannot %1 %2: %3").arg(action, path, reason).toLatin1());
    }
}
