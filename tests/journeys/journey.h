// The journey runner's shared pieces: the script's words, the run's setup and records, and
// the checks a script can make.
#pragma once

#include "framework/qvlib.h"

#include <string>
#include <vector>

// One script line split at blanks; text in double quotes stays one word.
struct JourneyLine {
    int number = 0;
    std::vector<std::string> words;
};

// A transition as the effect table saw it run: its target rectangle in the target
// window's client area, and the ticks it ran from and to.
struct TransitionRecord {
    i16 effect;
    i16 variant;
    i16 speed;
    i32 window;  // framework window number, 0 for another window
    RECT rect;
    QVTick start;
    QVTick end;
};

struct MessageBoxRecord {
    std::string caption;  // CP932
    std::string text;
};

extern std::vector<TransitionRecord> gTransitionLog;
extern std::vector<MessageBoxRecord> gMessageBoxLog;
// Template ids of the dialogs seen up, in order.
extern std::vector<int> gDialogLog;
// QVstart's result, and whether the run got that far; whether the program has finished and
// the status its WinMain would return.
extern bool gJourneyStarted;
extern bool gJourneyStartCalled;
extern bool gJourneyFinished;
extern int gJourneyExitStatus;
// The tick of the last cleartrace (0 until one); event ticks and "elapsed" count from it.
extern QVTick gTraceClearedAt;
// Where the run's files go: snapshots and the profile folder.
extern std::string gJourneyOutput;
extern std::string gJourneyName;
// The folder of the script, where its picture files lie.
extern std::string gJourneyScriptFolder;

// Where snapshot NAME of this journey is written.
std::string journeySnapshotPath(const std::string& name);
// UTF-8 script text as the program's CP932 bytes.
std::string toCp932(const std::string& utf8);
// A number in decimal or 0x hexadecimal; false when the word is not one.
bool parseNumber(const std::string& word, long* out);
// The control of the dialog up now with that id, or else the first one of any window.
pf::Window* controlById(int id);
// Canvas coordinates on the desktop, by the program's origin and scale.
POINT canvasToDesktop(int x, int y);

// "monkey COUNT SEED": that many random moves, clicks, drags and keys, none of which quits.
bool runMonkey(const JourneyLine& line, std::string* message);
// Called from inside a dialog's or message box's loop: the monkey's turn in it.
void monkeyInsideModal();

// Runs one "expect" line; false with a message that names what differed.
bool runCheck(const JourneyLine& line, std::string* message);
// The checks of what the screen shows (texts, boxes, drawings straight on a window, the
// scroll list's rows and the text pane's lines).
bool runDrawnCheck(const JourneyLine& line, std::string* message);

// The checks' words: each false result sets the message.
bool fail(std::string* message, const std::string& text);
// A number at word k.
bool number(const JourneyLine& line, size_t k, long* out, std::string* message);
bool compare(const std::string& what, long actual, long expected, std::string* message);
// RRGGBB in hexadecimal, with or without 0x.
bool colourWord(const std::string& word, long* out);
