// The steps every screen calls: the canvas and its backgrounds, the start of an entry, the
// two object groups, the volume dots and a picture by content path.
#pragma once

#include "framework/qvlib.h"

// ---- Canvas and backgrounds ----------------------------------------------------------------

// (0, 0, canvas width, canvas height).
RECT canvasRect();
// A rectangle of the 800 x 600 design, moved with the centred area on the 1024 x 768 canvas.
RECT onDesignArea(RECT r);
// Fills the canvas of window 1's back buffer black.
void fillCanvasBlack();
// Window 1..8; scheme 1 white, anything else black: the window's background and the margins
// around a centred canvas take that colour, and the canvas is copied to the window again.
void setWindowBackground(i16 window, i16 scheme);
// Hides windows 2..4 and gives the main window the background the event's to-scene wants.
u8 paintSceneBackground(QVEvent* event);

// ---- Entry ---------------------------------------------------------------------------------

// Closes gRecordFile and gSecondRecordFile when open.
void closeRecordFiles();
// Opens record file n whole into gRecordFile; 0 there when it does not open.
void openRecordFile(i16 n);
// Reads record of gRecordFile into buffer; false, with the buffer all zero, when it cannot be
// read, so that nothing built from the buffer shows the record read before.
bool readRecordOrClear(i32 record, void* buffer, size_t size);
// Shows the pointer when a screen left it hidden.
void showPointerIfHidden();
// The start of every entry: the viewer's background undone (from 3 or 4), black canvas,
// timer 1 off, windows 2..4 hidden, record files closed.
void beginScreenEntry(QVEvent* event);
// One object's enabled, visible and lit states, in that order.
void setObjectStates(i16 object, i16 enabled, i16 visible, i16 lit);
// Group 1 shown and enabled, group 2 hidden and disabled, none lit; and the reverse.
void showScreenGroup();
void showOverlayGroup();
// The scene's seven volume dots: hidden and shown again (a forced repaint), enabled, lit
// below the level; a scene without dots is left alone.
void showVolumeDots(u32 scene);
// Object gets the picture at content path kind with number n (and sub).
void setObjectPicture(i16 object, i16 kind, i16 n, i32 sub = 0);
// A screen's help: record files closed, the screen's group hidden, the overlay shown with
// the help picture of the current scene on its picture object.
void showHelpOverlay(i16 pictureObject);
// "page/count" as the label's text, the label hidden and shown so that it is drawn anew.
void showPageLabel(i16 object, i16 page, i16 count);

// ---- Captions ------------------------------------------------------------------------------

enum { CAPTION_SIZE = 2048 };
// The slide shows beside the prologue, the profile and the chronology change this often.
enum : i16 { SCREEN_SLIDE_SECONDS = 7 };

// Appends the label, then the field up to its first zero byte or its size, whichever comes
// first; the caption's last byte always stays zero.
void appendCaptionField(char caption[CAPTION_SIZE], const char* label, const char* field, size_t fieldSize);
// The caption and its zero byte become the object's data block.
void attachCaption(i16 object, const char* caption);
// The five-line card of a work or poem record, lines joined by "\r"; sizeLabel is the label
// of the size line ("◆サイズ（cm）：" for works, "◆サイズ：" for poems).
struct WorkRecord;
void buildWorkCard(char caption[CAPTION_SIZE], const WorkRecord& r, const char* sizeLabel);
