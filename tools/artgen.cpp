// The artwork generator: draws every "generated" bitmap of a resource description as a packed
// 24-bit DIB and writes the list the resource compiler takes with --generated.
//
//   artgen DESCRIPTION OUTPUT_FOLDER LIST
//
// The icon goes beside the bitmaps as icon128.dib.
//
// It reads the lines "bitmap ID WIDTH HEIGHT generated SHAPE STATE "LABEL"" and ignores every
// other line. One style for all: indigo buttons with a gold rim and ivory labels; the pressed
// face is darker and sunken, the hover face lighter with a yellow label, the lit face gold,
// the disabled face grey.
#include "tools/paint.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// One accepted line of the description: shape picks the drawing function, state the colours.
// writeIcon fills this struct by position, so a change in the order of the fields must be made
// there too.
struct ArtworkLine {
    int id = 0;
    int width = 0, height = 0;
    std::string shape, state, label;  // label in CP932
};

struct Palette {
    pf::Rgb face, rim, text;
};

// A state not named here silently gets the normal colours, unlike an unknown shape, which stops
// the program. drawDot relies on this when it asks for "normal".
static Palette paletteOf(const std::string& state) {
    if (state == "pressed") return {pf::rgb(20, 28, 58), pf::rgb(150, 120, 50), pf::rgb(230, 220, 190)};
    if (state == "hover") return {pf::rgb(70, 96, 168), pf::rgb(255, 230, 120), pf::rgb(255, 240, 80)};
    if (state == "lit") return {pf::rgb(214, 170, 60), pf::rgb(120, 80, 20), pf::rgb(30, 30, 70)};
    if (state == "disabled") return {pf::rgb(140, 140, 146), pf::rgb(110, 110, 116), pf::rgb(190, 190, 194)};
    return {pf::rgb(38, 52, 104), pf::rgb(200, 164, 72), pf::rgb(250, 244, 225)};
}

// Ends the program with status 1, so callers need no error path and nothing after a call to it
// runs.
[[noreturn]] static void fail(const std::string& message) {
    fprintf(stderr, "artgen: %s\n", message.c_str());
    exit(1);
}

// Words of a line, with a quoted label as one word (without its quotes).
static std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // A # starts a comment only where a word could start: in a#b it belongs to the word, and
        // inside a quoted label it is plain text.
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) fail("unterminated label: " + line);
            // An empty label "" still adds an empty word, so the count of eight in readArtwork
            // holds for artwork without text.
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = line.find_first_of(" \t", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

static std::vector<ArtworkLine> readArtwork(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot open " + path);
    std::vector<ArtworkLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> words = splitWords(line);
        // The count is tested first because words[0] and words[4] may be read only when five words
        // exist. A line such as "bitmap 2001 good.bmp" has three and is skipped.
        if (words.size() < 5 || words[0] != "bitmap" || words[4] != "generated") continue;
        // Once a line is known to be generated, a wrong word count is an error and no longer a
        // reason to skip. An unquoted label of two words ends up here with nine.
        if (words.size() != 8) fail("expected bitmap ID W H generated SHAPE STATE \"LABEL\": " + line);
        ArtworkLine art;
        art.id = atoi(words[1].c_str());
        // atoi gives 0 for a word that is not a number, so the size check below refuses those as
        // well as zero and negative sizes.
        art.width = atoi(words[2].c_str());
        art.height = atoi(words[3].c_str());
        art.shape = words[5];
        art.state = words[6];
        // From here on labels are CP932, the form the measuring and drawing calls receive.
        art.label = utf8ToCp932(words[7]);
        if (art.width < 1 || art.height < 1) fail("bad size: " + line);
        lines.push_back(art);
    }
    return lines;
}

// ---- Shapes -----------------------------------------------------------------------------

static void drawFace(pf::DC* dc, pf::Surface* s, const ArtworkLine& art, const Palette& p) {
    pf::Rect all{0, 0, art.width, art.height};
    pf::fillRect(dc, all, p.face);
    // The rim goes over the fill, and the tints below start one pixel in from the edge, so the
    // order of these steps matters.
    pf::frameRect(dc, all, p.rim);
    if (art.state == "pressed") {
        // Sunken: a dark inner edge on the top and left.
        tintRect(s, {1, 1, art.width - 1, 2}, 0, 160);
        tintRect(s, {1, 1, 2, art.height - 1}, 0, 160);
    } else if (art.width > 6 && art.height > 6) {
        // A light line under the top rim makes the face look raised. Faces of 6 pixels or less in
        // either direction go without it.
        tintRect(s, {1, 1, art.width - 1, 2}, pf::rgb(255, 255, 255), 70);
    }
}

static void drawLabelled(pf::DC* dc, pf::Surface* s, const ArtworkLine& art, const Palette& p) {
    drawFace(dc, s, art, p);
    // The proportions decide, not the shape's name: 24 x 80 is set vertically since 80 > 48, while
    // 24 x 48 stays horizontal.
    bool vertical = art.height > art.width * 2;
    // Moves the label one pixel right and down on a pressed button, in keeping with its sunken
    // edge.
    int shift = art.state == "pressed" ? 1 : 0;
    // The text is offered 6 pixels less than the button in both directions, 3 for each side.
    int size = fittingSize(art.label, art.width - 6, art.height - 6, vertical, vertical ? 24 : 18);
    drawLabel(dc, {shift, shift, art.width + shift, art.height + shift}, art.label, size, p.text, vertical);
}

static void drawArrowButton(pf::DC* dc, pf::Surface* s, const ArtworkLine& art, const Palette& p) {
    drawFace(dc, s, art, p);
    // A name that starts with "arrow-" but is none of the three tested here points down, so a
    // misspelt direction is not reported.
    char direction = art.shape == "arrow-left" ? 'l' : art.shape == "arrow-right" ? 'r'
                   : art.shape == "arrow-up" ? 'u' : 'd';
    int side = std::min(art.width, art.height) - 4;
    int cx = art.width / 2, cy = art.height / 2;
    // Right and bottom are reckoned from left and top plus side, so an odd side loses no pixel to
    // the halving.
    pf::Rect r{cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side};
    // Halves the square along the arrow's direction. For a 20 x 20 button side is 16 and the
    // square runs 2..18; a left or right arrow then gets x from 6 to 15 and keeps y from 2 to 18.
    if (direction == 'l' || direction == 'r') r.left = cx - side / 4, r.right = cx - side / 4 + side / 2 + 1;
    else r.top = cy - side / 4, r.bottom = cy - side / 4 + side / 2 + 1;
    fillArrow(s, r, direction, p.text);
}

static void drawDot(pf::DC* dc, pf::Surface* s, const ArtworkLine& art, const Palette& p) {
    pf::fillRect(dc, {0, 0, art.width, art.height}, pf::rgb(20, 24, 44));
    Palette normal = paletteOf("normal");
    fillEllipse(s, {0, 0, art.width, art.height}, art.state == "lit" ? p.face : normal.rim);
    // The smaller ellipse covers the middle of the first one and leaves a thin ring in the rim
    // colour. A lit dot skips this step and stays one solid disc.
    if (art.state != "lit") fillEllipse(s, {1, 1, art.width - 1, art.height - 1}, normal.face);
}

// Neither state nor palette plays a part here: the colours are fixed, and the text size follows
// from the height alone, 6 pixels less.
static void drawDigit(pf::DC* dc, const ArtworkLine& art) {
    pf::fillRect(dc, {0, 0, art.width, art.height}, pf::rgb(250, 244, 225));
    pf::frameRect(dc, {0, 0, art.width, art.height}, pf::rgb(150, 120, 50));
    drawLabel(dc, {0, 0, art.width, art.height}, art.label, art.height - 6, pf::rgb(30, 30, 70), false, true);
}

static void drawPaletteFrame(pf::DC* dc, pf::Surface* s, const ArtworkLine& art) {
    // The grip lines drawn below come at y = 3, 6 and 9, with 4 pixels left free at both ends.
    pf::fillRect(dc, {0, 0, art.width, art.height}, pf::rgb(28, 36, 70));
    pf::frameRect(dc, {0, 0, art.width, art.height}, pf::rgb(200, 164, 72));
    // The handle at the top: grip lines where the mover sits.
    for (int y = 3; y < 11; y += 3) tintRect(s, {4, y, art.width - 4, y + 1}, pf::rgb(200, 164, 72), 200);
}

static void drawScrollPart(pf::DC* dc, pf::Surface* s, const ArtworkLine& art) {
    pf::Rect all{0, 0, art.width, art.height};
    pf::Rgb groove = pf::rgb(214, 206, 186);
    if (art.shape == "thumb") {
        pf::fillRect(dc, all, pf::rgb(38, 52, 104));
        pf::frameRect(dc, all, pf::rgb(200, 164, 72));
        // Three grip lines around the middle: a thumb 20 pixels high gets them at y = 7, 10 and
        // 13.
        for (int y = art.height / 2 - 3; y <= art.height / 2 + 3; y += 3) {
            tintRect(s, {4, y, art.width - 4, y + 1}, pf::rgb(250, 244, 225), 200);
        }
    } else {
        // Tracks and erasers share this branch and look the same: a plain groove with a darker
        // line two pixels wide down the middle.
        pf::fillRect(dc, all, groove);
        tintRect(s, {art.width / 2 - 1, 0, art.width / 2 + 1, art.height}, pf::rgb(150, 140, 120), 120);
    }
}

// A plain ground ruled at the pitch of the rows drawn on it, each rule in the gap between two
// rows, so that no rule runs through a line of text.
static void drawRuledPaper(pf::DC* dc, pf::Surface* s, const ArtworkLine& art, pf::Rgb ground, pf::Rgb rule,
                           int firstRule, int pitch) {
    pf::fillRect(dc, {0, 0, art.width, art.height}, ground);
    for (int y = firstRule; y < art.height - 4; y += pitch) tintRect(s, {6, y, art.width - 6, y + 1}, rule, 110);
}

// The search list's paper. Its rows are 20 pixels apart from 2 below the list's top, in white
// (headings), black, red (the choice) and orange (under the pointer): a mid blue reads white
// and black alike (both about 4.6 : 1) and sets the red and orange apart by their hue.
static void drawListPaper(pf::DC* dc, pf::Surface* s, const ArtworkLine& art) {
    drawRuledPaper(dc, s, art, pf::rgb(72, 112, 216), pf::rgb(30, 50, 120), 22, 20);
}

// The text panes' paper. Their lines, black, are 16 pixels apart, the first one's top 13
// below the pane's (its text rectangle 10 in, the text drawer's own 3): a rule under each.
static void drawPanePaper(pf::DC* dc, pf::Surface* s, const ArtworkLine& art) {
    drawRuledPaper(dc, s, art, pf::rgb(252, 248, 236), pf::rgb(200, 190, 160), 27, 16);
}

static void drawCaptionBox(pf::DC* dc, pf::Surface* s, const ArtworkLine& art) {
    pf::fillRect(dc, {0, 0, art.width, art.height}, pf::rgb(12, 14, 30));
    pf::frameRect(dc, {0, 0, art.width, art.height}, pf::rgb(200, 164, 72));
    // The tint stays 2 pixels away from the edges, so it does not colour the rim drawn before it.
    tintRect(s, {2, 2, art.width - 2, art.height - 2}, pf::rgb(38, 52, 104), 60);
}

static void drawBar(pf::DC* dc, pf::Surface* s, const ArtworkLine& art) {
    pf::fillRect(dc, {0, 0, art.width, art.height}, pf::rgb(20, 24, 44));
    tintRect(s, {0, 0, art.width, 2}, pf::rgb(200, 164, 72), 255);
    // The box is exactly as wide as the text, which keeps the label at the left, 8 pixels in,
    // however wide the bar is.
    drawLabel(dc, {8, 0, 8 + textWidth(art.label, 14), 20}, art.label, 14, pf::rgb(250, 244, 225), false);
}

static pf::Surface* drawArtwork(const ArtworkLine& art) {
    pf::Surface* s = pf::createSurface(art.width, art.height);
    if (!s) fail("cannot make a surface for bitmap " + std::to_string(art.id));
    pf::DC* dc = pf::createMemoryDC();
    pf::selectSurface(dc, s);
    Palette p = paletteOf(art.state);
    const std::string& shape = art.shape;
    if (shape == "button" || shape == "vbutton" || shape == "palette" || shape == "option") {
        drawLabelled(dc, s, art, p);
    } else if (shape.rfind("arrow-", 0) == 0) {
        drawArrowButton(dc, s, art, p);
    } else if (shape == "dot") {
        drawDot(dc, s, art, p);
    } else if (shape == "digit") {
        drawDigit(dc, art);
    } else if (shape == "palette-frame") {
        drawPaletteFrame(dc, s, art);
    } else if (shape == "track" || shape == "thumb" || shape == "eraser") {
        drawScrollPart(dc, s, art);
    } else if (shape == "list-paper") {
        drawListPaper(dc, s, art);
    } else if (shape == "pane-paper") {
        drawPanePaper(dc, s, art);
    } else if (shape == "caption") {
        drawCaptionBox(dc, s, art);
    } else if (shape == "bar") {
        drawBar(dc, s, art);
    } else {
        fail("bitmap " + std::to_string(art.id) + ": unknown shape " + shape);
    }
    pf::deleteDC(dc);
    return s;
}

// The program's icon, icon128.dib beside the bitmaps: the first character of the title.
static void writeIcon(const std::string& folder) {
    // The id serves only for error messages here. The icon has a fixed file name and does not
    // appear in the list.
    ArtworkLine icon{128, 32, 32, "button", "normal", utf8ToCp932("花")};
    pf::Surface* s = drawArtwork(icon);
    if (!writeFile(folder + "/icon128.dib", packedDib24(s))) fail("cannot write the icon");
    pf::deleteSurface(s);
}

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: artgen DESCRIPTION OUTPUT_FOLDER LIST");
    std::string folder = argv[2];
    // The whole description is read before anything is drawn, so a malformed line stops the run
    // before a file is written.
    std::vector<ArtworkLine> lines = readArtwork(argv[1]);
    std::ostringstream list;
    for (const ArtworkLine& art : lines) {
        pf::Surface* s = drawArtwork(art);
        std::string name = std::to_string(art.id) + ".dib";
        if (!writeFile(folder + "/" + name, packedDib24(s))) fail("cannot write " + folder + "/" + name);
        pf::deleteSurface(s);
        // The list gives bare file names without the output folder, for example "2500 2500.dib".
        list << art.id << ' ' << name << '\n';
    }
    writeIcon(folder);
    std::string text = list.str();
    // Written last, after the bitmaps and the icon, so a run that fails earlier writes no list
    // that names missing bitmaps.
    if (!writeFile(argv[3], std::vector<uint8_t>(text.begin(), text.end()))) fail(std::string("cannot write ") + argv[3]);
    return 0;
}
