// A caster with one simulated station per format. It prints its port and runs until its standard input ends.

#include "loopback.h"

#include <iostream>
#include <limits>

int main() {
    using sim::Format;
    struct Stream {
        std::string mountpoint, format, details, systems, position;
        Format encoding;
    };
    const Stream streams[] = {{"ALFA0", "RTCM 3.0", "1004(1),1012(1)", "GPS+GLO", "50.09;8.66", Format::Rtcm3},
                              {"BRAV0", "RTCM 2.3", "18(1),19(1)", "GPS", "48.14;11.58", Format::Rtcm2},
                              {"CHAR0", "RTIGS", "SOC(1)", "GPS", "45.40;-75.92", Format::Rtigs}};

    sim::LoopbackCaster caster;
    std::string table;
    // The table is built in the same loop that registers the streams, so it lists exactly what is
    // served; site gives each station a number of its own.
    for (int site = 0; const Stream& s : streams) {
        caster.serve('/' + s.mountpoint, sim::live(s.encoding, site++));
        table += "STR;" + s.mountpoint + ";Simulated;" + s.format + ';' + s.details + ";2;" + s.systems + ";DEMO;;" +
                 s.position + ";0;0;SRX demo;none;N;N;4000;\r\n";
    }
    caster.serve("/", sim::sourceTable(table));

    // endl also flushes, so whoever reads the port through a pipe gets it at once.
    std::cout << caster.port() << std::endl;
    // With this limit ignore() does not count and blocks until the input ends; the caster serves
    // until main() then returns.
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
}
