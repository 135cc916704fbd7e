#pragma once

// Every VESK text the debugger sends to the engine, with sample numbers
// where it puts ids and classifiers, for the tests that check them against
// the sample game: its vesk.syntax (script/DebuggerTexts_test.cpp) and its
// engine (enginesim/SampleGameAgreement_test.cpp).

#include <string>
#include <vector>

namespace script_test {

// What the source view of a watch window asks for, after its target.
inline const std::string kSourceQuery =
    " doif targ = null outv 0 else outv 1 outs \" \" outv codf outs \" \" outv codg outs \" \" "
    "outv cods outs \" \" outv code outs \" \" outv codp outs \" \" endi";

inline const std::vector<std::string> kDebuggerTexts = {
    // Main frame: pause / play, step, drive, flush, kill, camera, track,
    // profiling, and its polls.
    "doif paws = 1 dbg: play else dbg: paws endi",
    "dbg: tock",
    "dbg: tack agnt 1234",
    "dbg: paws",
    "dbg: play",
    "dbg: tack null",
    "dbg: flsh",
    "enum 2 13 5000 kill targ next",
    "enum 2 0 0 kill targ next",
    "kill agnt 1234",
    "targ agnt 1234 cmrt 0",
    "doif trck eq null trck agnt 1234 0 0 2 0 else trck null 0 0 0 0 endi",
    "dbg: cpro",
    "dbg: prof",
    "outv paws",
    "doif tack eq null outv -1 else targ tack outv unid endi",
    "doif trck eq null outv 0 else outv 1 endi",
    // Agent tree.
    "enum 0 0 0 outv fmly outs \" \" outv gnus outs \" \" outv spcs outs \" \" outv unid "
    "outs \"\\n\" next ",
    // Watch windows: source of the global, hot-spot and agent targets, a
    // row of the hot-spot target, the script fetch, double-click, follow
    // and cycle classifier.
    kSourceQuery,
    "doif hots eq null stop endi targ hots" + kSourceQuery,
    "targ agnt 1234" + kSourceQuery,
    "doif hots eq null stop endi targ hots outv unid",
    "outs sorc 2 13 5000 9",
    "targ agnt 1234 outv fmly outs \" \" outv gnus outs \" \" outv spcs",
    "dbg: play targ agnt 1234 dbg: tack targ",
    "doif agnt 1234 <> null seta va00 null seta va01 null enum 2 13 5000 "
    "doif unid = 1234 seta va01 va00 endi seta va00 targ next "
    "doif va01 eq null seta va01 va00 endi targ va01 else rtar 2 13 5000 endi outv unid",
    // Monitor.
    "dbg: poll",
};

}  // namespace script_test
