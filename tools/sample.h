// The sample-content generator's shared declarations: where files go, and the writers of
// pictures, record files and sounds.
#pragma once

#include "tools/paint.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- Where files go ---------------------------------------------------------------------

// The host path of a content path built by the program (backslashes, below the folder).
std::string hostPath(const std::string& folder, const char* contentPath);
// The host path of the program's content path of kind, n and sub on the given canvas
// (QV_DISPLAY_800X600 or QV_DISPLAY_1024X768; it only matters for work pictures).
std::string contentFile(const std::string& folder, int16_t kind, int16_t n, int32_t sub, int displayMode);
// Aborts the generator with a message.
[[noreturn]] void sampleFail(const std::string& message);

// ---- Pictures ---------------------------------------------------------------------------

// Writes the surface as a JPEG file (progressive when asked) of the given quality.
void writeJpeg(const std::string& path, const pf::Surface* s, bool progressive, int quality = 90);
void writeBmp(const std::string& path, const pf::Surface* s);
// The work pictures, thumbnails, screens, zoom pictures and stills of the folder.
void writePictures(const std::string& folder);

// ---- Record files -----------------------------------------------------------------------

// MOK\001, 002, 003, 009, 020 and 021..034.
void writeRecordFiles(const std::string& folder);
// Work titles (CP932), shared by the records and the pictures' captions: chapter 1..4,
// 11 or 12 and number 1...
std::string workTitle(int chapter, int number);
// "第一章".."第四章", or the name of folder 11 or 12 (CP932).
std::string chapterLine(int chapter);

// ---- Sounds -----------------------------------------------------------------------------

// DAT\SOUND\01..07 and DAT\NARE\01..16, 99.
void writeSounds(const std::string& folder);
// A 16-bit mono PCM WAV file of the samples at rate.
std::vector<uint8_t> wavFile(const std::vector<int16_t>& samples, int rate);

// ---- The damaged folder -----------------------------------------------------------------

// Files that break the rules on purpose, for the fault tests: oversized record lengths, too
// few records, texts without a zero byte, a truncated JPEG, a corrupt BMP, missing files.
void writeDamagedFolder(const std::string& folder, const std::string& goodFolder);
