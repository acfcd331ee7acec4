/*
 * Holds the help texts for the main window and the source-table dialog as plain, untranslated
 * character arrays. QT_TRANSLATE_NOOP leaves a literal as it is and only marks it for Qt's
 * translation tools, so the code that shows a text has to translate it, with the context named
 * beside it: srxWindow up to logPane, srxTableDlg for the last three. A lookup with another
 * context would miss the translation. The header must be included here, because a const array at
 * namespace scope is otherwise local to its file and the extern declarations would not link.
 */
#include "whatsthis.h"

#include <QtGlobal>

namespace whatsthis {

// Neighbouring literals are joined into one, so a sentence that runs on needs its space at the end
// of one piece or the start of the next. The joined text is also the key to its translation: after
// any change of wording, the old translation no longer matches.
const char proxy[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>In a local network a proxy server may stand between SRX and the Internet. Enter its host and port here. You"
    " find them in your browser's proxy settings, or get them from your network administrator.</p>"
    "<p>The network's policy may block streaming even through the proxy. Then ask for a TCP relay to the caster, or"
    " run SRX on a host outside that network.</p>"
    "<p>Both fields are empty by default, meaning no proxy.</p>");

// With 3 seconds and the fastest stream at second 100, an observation for second 96 is left out,
// while one for second 97 is still in time.
const char waitTime[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>Synchronized output is released epoch by epoch. What arrives more than this many seconds behind the fastest"
    " stream is left out.</p>"
    "<p>3 to 5 seconds is often a good choice; it depends on the latency of your streams and on the delay that you "
    "can accept.</p>"
    "<p>This affects only the ASCII and the binary output, never the RINEX files.</p>");

const char outFile[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>The full path of a plain-text file for the synchronized observations of all streams. The file grows fast "
    "and is meant for tests and evaluation.</p>"
    "<p>Empty by default, meaning no such file.</p>");

const char outPort[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>The TCP port on which the synchronized observations are offered in binary format. It is open on all network"
    " interfaces and asks for no password.</p>"
    "<p>Empty by default, meaning no binary output.</p>");

const char rnxPath[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>The directory for the RINEX Version 2.11 observation files. It must exist: otherwise no files are written, "
    "and the log says so.</p>"
    "<p>Empty by default, meaning that the streams are not converted to RINEX.</p>");

// The %1 is meant literally. The text must not go through QString::arg, which would take it for a
// placeholder and replace it.
const char rnxScript[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>The full path of a script or batch file that is run for every RINEX file saved. Its argument ($1 on Unix, "
    "%1 on Windows) is the file's full path.</p>"
    "<p>It runs at the end of each file interval or, if the stream is out at that time, once data arrives again "
    "after the reconnection.</p>"
    "<p>Empty by default, meaning no script.</p>");

// With the default extension, the personal file for a mountpoint ABCD0 is ABCD.SKL. A new settings
// file receives the same default, so the two have to change together.
const char rnxSkel[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>RINEX headers come from public skeleton files, which a network derives from its station logs. SRX fetches "
    "them when RINEX writing starts and then daily, for the first new file after midnight.</p>"
    "<p>A personal skeleton file in the RINEX directory is used instead for its stream. It is named after the first"
    " four characters of the mountpoint and has this extension.</p>"
    "<p>The default is SKL.</p>");

// One option governs all these files, although its name speaks of RINEX alone; hence the second
// paragraph.
const char rnxAppend[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>By default, new files overwrite existing ones of the same name when retrieval starts. Check this box to "
    "continue existing RINEX files instead, for example after a stop or a crash.</p>"
    "<p>It applies to the ASCII output file, the log file and raw files too.</p>");

// The default is spelled as in a new settings file, "15 min", and has to be kept in step with it.
const char rnxIntr[] =
    QT_TRANSLATE_NOOP("srxWindow", "<p>Choose the interval after which a new RINEX file is begun.</p>"
                                   "<p>The default is 15 min.</p>");

// Zero is not an interval but switches the thinning off.
const char rnxSampl[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>The sampling interval of the RINEX files, in seconds. It applies to the synchronized output too.</p>"
    "<p>The default is 0, meaning every epoch.</p>");

const char logFile[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>The full path of a file that keeps the texts shown in the log pane. It is opened at the first Start; a "
    "later change takes effect when SRX is started again.</p>"
    "<p>Empty by default, meaning no log file.</p>");

// The quoted names are column labels set in the StreamTable constructor, and the editing rules are
// those of StreamTable::addEntries: the decoder cell is editable in each row, the coordinates only
// where nmea is "yes". A change there has to be made here too.
const char streamTable[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "<p>The streams to retrieve. Add streams with Add Mountpoints. To remove some, select them (several with Shift "
    "and Ctrl) and press Delete Mountpoints.</p>"
    "<p>The decoder is chosen from the format in the caster's source-table. To override it, double-click the "
    "'decoder' cell, type RTCM_2.x, RTCM_3 or RTIGS, and press Enter. ZERO stores the raw stream in daily "
    "files.</p>"
    "<p>Streams with 'yes' in 'nmea' need an approximate position, which is sent as an NMEA GGA sentence. For these"
    " streams only, you can edit 'lat' and 'long': northern latitude and eastern longitude in degrees, negative for"
    " south and west. The position must lie within the network's service area.</p>");

// A single paragraph, so it does without the tags that keep the paragraphs of the other texts
// apart.
const char logPane[] = QT_TRANSLATE_NOOP(
    "srxWindow",
    "SRX reports its activities here: reconnections after outages, delayed streams, and the conversion of streams "
    "and any trouble with its files.");

// The context changes to the dialog's from here on. Inside srxWindow the plain name caster means
// the member, as do streamTable and logPane, so these texts need their namespace there.
const char caster[] = QT_TRANSLATE_NOOP(
    "srxTableDlg",
    "<p>Enter the caster's host name or IP number, and its port number. Most casters listen on port 2101, some on "
    "port 80.</p>"
    "<p>Lists of known casters are published by the operators of GNSS networks, such as the International GNSS "
    "Service at igs.org. Public casters include caster.centipede.fr and rtk2go.com, both on port 2101.</p>");

const char account[] = QT_TRANSLATE_NOOP(
    "srxTableDlg",
    "<p>Streams may be protected. Accounts are usually given per caster, through a registration procedure on its "
    "operator's web site.</p>"
    "<p>With both fields empty, which is the default, you have access to unprotected streams only.</p>");

// The decodable formats are the same as the decoder names in streamTable, so support for another
// format changes both texts.
const char sourceTable[] = QT_TRANSLATE_NOOP(
    "srxTableDlg",
    "<p>Press Get table to download the source-table from the caster. Select streams line by line, using Shift and "
    "Ctrl for several, and press OK to return to the main window.</p>"
    "<p>Mind the fields 'format' and 'format-details'. Only streams in RTCM 2.x, RTCM 3 or RTIGS can be decoded and"
    " converted. RTCM 2.x must carry message types 18 and 19. RTCM 3 must carry GPS message type 1002 or 1004, and "
    "may carry GLONASS message type 1010 or 1012. 'format-details' lists a stream's message types, with their "
    "repetition rates in brackets.</p>"
    "<p>The field 'nmea' tells whether the retrieval of a stream must be started by sending an NMEA GGA sentence "
    "with latitude and longitude.</p>");

} // namespace whatsthis
