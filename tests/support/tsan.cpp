// The system's Qt is not built with ThreadSanitizer, which therefore cannot see Qt's own locks. This tells it of the
// orderings that Qt guarantees, so that no report about the program's code has to be suppressed.

#include <QEvent>
#include <QThread>

#include <sanitizer/tsan_interface.h>

extern "C" const char* defaultSuppressions() asm("__tsan_default_suppressions");
const char* defaultSuppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Network.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"       // Qt's event dispatcher
           "race_top:QtPrivate::QSlotObject*::impl\n" // frees a connection or a queued call, by a count that Qt keeps
           "race:QtCore/qarraydata.h\n"               // likewise frees the shared text of a queued signal
           "race:QtPrivate::QMetaTypeForType\n"       // copies the arguments of a queued signal
           "race:tzset_internal\n";                   // under Qt's lock and the C library's
}

// Declares a function of Qt and the one that the linker's --wrap puts in its place.
#define WRAP(Result, name, symbol, ...)                                                                                \
    Result real_##name(__VA_ARGS__) asm("__real_" symbol);                                                             \
    Result name(__VA_ARGS__) asm("__wrap_" symbol);                                                                    \
    Result name(__VA_ARGS__)

// What a thread has done happens before the end of a wait for it.

WRAP(void, start, "_ZN7QThread5startENS_8PriorityE", QThread* thread, QThread::Priority priority) {
    QObject::connect(thread, &QThread::finished, [thread] { __tsan_release(thread); });
    real_start(thread, priority);
}

WRAP(bool, wait, "_ZN7QThread4waitE14QDeadlineTimer", QThread* thread, QDeadlineTimer deadline) {
    const bool finished = real_wait(thread, deadline);
    if (finished)
        __tsan_acquire(thread);
    return finished;
}

// What precedes a queued call or signal happens before its delivery.

static char signalWithArguments;

WRAP(bool, invoke, "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv",
     QObject* receiver, void* slot, Qt::ConnectionType type, void* result) {
    __tsan_release(receiver);
    return real_invoke(receiver, slot, type, result);
}

WRAP(void, activate, "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv", QObject* sender, const QMetaObject* metaObject,
     int signal, void** arguments) {
    if (arguments)
        __tsan_release(&signalWithArguments);
    real_activate(sender, metaObject, signal, arguments);
}

[[maybe_unused]] static const bool watchingDeliveries =
    QInternal::registerCallback(QInternal::EventNotifyCallback, [](void** receiverAndEvent) {
        if (static_cast<QEvent*>(receiverAndEvent[1])->type() == QEvent::MetaCall) {
            __tsan_acquire(receiverAndEvent[0]);
            __tsan_acquire(&signalWithArguments);
        }
        return false;
    });
