#pragma once

/// The What's-This texts, untranslated.
namespace whatsthis {

// The main window.
extern const char proxy[];
extern const char waitTime[];
extern const char outFile[];
extern const char outPort[];
extern const char rnxPath[];
extern const char rnxScript[];
extern const char rnxSkel[];
extern const char rnxAppend[];
extern const char rnxIntr[];
extern const char rnxSampl[];
extern const char logFile[];
extern const char streamTable[];
extern const char logPane[];

// The source-table dialog.
extern const char caster[];
extern const char account[];
extern const char sourceTable[];

} // namespace whatsthis
