#pragma once

/// The engine's time-outs and pauses, in milliseconds. They are no options: only tests change them, and only while no
/// stream is running.
struct Timing {
    int streamTimeOut = 20000;     ///< for each wait of a stream on its caster
    int downloadTimeOut = 10000;   ///< for each wait of a source-table or skeleton download
    int tableTimeLimit = 60000;    ///< for a source-table download as a whole
    int skeletonTimeLimit = 20000; ///< for a skeleton download as a whole
    int reconnectUnit = 1000;      ///< the first pause before a reconnection; later ones are multiples of it
    int startPause = 100;          ///< after creating a stream, so that a caster is not hit by all requests at once
};

inline Timing timing;
