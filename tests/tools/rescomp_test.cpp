// The build's own tools run as the build runs them: the resource compiler refuses broken
// descriptions and files and takes generated bitmaps from their list; the literal escaper
// turns only what a CP932 compiler would turn.
#include "../platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    // Stays -1 when the pipe cannot be opened, so a tool that never ran cannot pass for a success.
    int status = -1;
    std::string output;  // stdout and stderr
};

ToolRun runTool(const std::string& command) {
    ToolRun run;
    // The command goes through the shell, and 2>&1 joins stderr to the pipe, because popen alone
    // would capture only stdout.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    // pclose returns a wait status, not an exit code. The macros unpack it, and a process ended by
    // a signal, which has no exit code, counts as -1.
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string testBitmap(const char* name) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // which the size check in the first test reports.
    std::ifstream in(std::string(HANAMO_TEST_DATA) + "/resources/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ResourceCompiler : public ::testing::Test {
protected:
    TempFolder folder;
    std::string bmp = testBitmap("rgb24.bmp");  // 3 x 2, 24 bpp, 54-byte headers

    // Writes the description afresh and runs the compiler on it. An empty list leaves out
    // --generated altogether, which is how the case of a generated bitmap without its list is
    // made.
    ToolRun compile(const std::string& description, const std::string& generatedList = "") {
        folder.write("pack.rc", description);
        std::string command = std::string(RESCOMP) + " " + folder.at("pack.rc") + " " + folder.at("pack.cpp");
        if (!generatedList.empty()) {
            folder.write("generated.txt", generatedList);
            command += " --generated " + folder.at("generated.txt");
        }
        return runTool(command);
    }
};

TEST_F(ResourceCompiler, TakesGeneratedBitmapsFromTheirList) {
    // A row of 3 pixels takes 9 bytes, padded to 12 as BMP rows are, so two rows take 24.
    ASSERT_EQ(bmp.size(), 54u + 24u);
    folder.write("art/made.bmp", bmp);
    // The three escaped bytes are あ in UTF-8. The bitmap's path is relative and the command does
    // not change the working directory, so it has to be found from the folder holding the list and
    // the description.
    ToolRun run = compile("bitmap 2500 3 2 generated button \"\xE3\x81\x82\" 7\n", "2500 art/made.bmp\n");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string source = folder.read("pack.cpp");
    EXPECT_NE(source.find("{2500, kBitmap2500, sizeof kBitmap2500}"), std::string::npos);
    EXPECT_NE(source.find("pf::addResourcePack(&kPack)"), std::string::npos);
}

struct BadCase {
    const char* name;
    const char* description;
    const char* generatedList;  // "" for none
    const char* message;        // part of the error
};

const BadCase kBadCases[] = {
    {"a cut BMP", "bitmap 2001 cut.bmp\n", "", "outside the file"},
    {"a BMP whose pixels start past its end", "bitmap 2001 far.bmp\n", "", "outside the file"},
    {"a header that is not 40 bytes", "bitmap 2001 core.bmp\n", "", "40-byte"},
    {"a missing file", "bitmap 2001 nowhere.bmp\n", "", "cannot open"},
    {"an id used twice", "bitmap 2001 good.bmp\nbitmap 2001 good.bmp\n", "", "defined twice"},
    {"an id out of range", "bitmap 70000 good.bmp\n", "", "out of range"},
    {"an unknown line", "sound 1 x.wav\n", "", "unknown line"},
    {"a generated bitmap without its list", "bitmap 2500 3 2 generated\n", "", "no DIB"},
    {"a generated bitmap of another size", "bitmap 2500 4 2 generated\n", "2500 good.bmp\n", "declared size"},
    {"a list naming an undeclared bitmap", "bitmap 2500 3 2 generated\n", "2500 good.bmp\n2501 good.bmp\n",
     "not declared"},
    {"a hot spot outside the cursor", "cursor 128 arrow.txt 2 0\n", "", "hot spot"},
    {"a cursor row of another width", "cursor 128 ragged.txt 0 0\n", "", "same width"},
    {"a text without CP932 form", "dialog 130\ncaption \"\xF0\x9F\x98\x80\"\nend\n", "", "CP932"},
    {"a dialog without end", "dialog 130\ncaption \"x\"\n", "", "no \"end\""},
    {"an unknown control class", "dialog 130\ncontrol LISTBOX 1 \"\" 0 0 0 1 1\nend\n", "", "control class"},
    {"an unknown style name", "dialog 130\nstyle WS_POPUP|WS_NOPE\nend\n", "", "style"},
    {"a text left open", "dialog 130\ncaption \"x\nend\n", "", "unterminated"},
};

// The broken bitmaps are copies of one good file with a single change, so a refusal can be put
// down to that change. Besides failing, the compiler must give the expected message, say where the
// trouble is and leave no output file.
TEST_F(ResourceCompiler, RefusesBrokenInputAndWritesNothing) {
    folder.write("good.bmp", bmp);
    // 77 bytes, while the header still describes 78.
    folder.write("cut.bmp", bmp.substr(0, bmp.size() - 1));
    std::string far = bmp;
    // Byte 10 is the lowest byte of the little-endian pixel offset. The old value, 54, fits in it
    // too, so changing this byte is enough: 60 + 24 = 84, past the file's 78 bytes.
    far[10] = char(60);  // pixels from byte 60: 24 bytes from there run past the end
    folder.write("far.bmp", far);
    std::string core = bmp;
    // Byte 14 starts the info header with the header's own size; 12 is the size of the older core
    // header.
    core[14] = char(12);
    folder.write("core.bmp", core);
    // Two columns wide, so x = 2 in the hot spot case is the first column outside. The ragged file
    // below has rows of 2 and 3.
    folder.write("arrow.txt", "#.\n##\n");
    folder.write("ragged.txt", "#.\n###\n");
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        // Without this, a file left from an earlier turn could fail the existence check at the
        // end.
        std::remove(folder.at("pack.cpp").c_str());
        ToolRun run = compile(c.description, c.generatedList);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // The fault may lie in the description or in the list, so a position in either one counts.
        bool placed = run.output.find("pack.rc:") != std::string::npos ||
                      run.output.find("generated.txt:") != std::string::npos;
        EXPECT_TRUE(placed) << "no file and line given: " << run.output;
        EXPECT_FALSE(std::filesystem::exists(folder.at("pack.cpp")));
    }
}

struct EscapeCase {
    const char* name;
    const char* source;
    const char* escaped;  // what follows the #line directive
};

// Expected bytes are CP932 in three-digit octal: 表 is 0x95 0x5C, hence \225\134, and its second
// byte would otherwise read as a backslash before the closing quote. An octal escape ends after
// three digits, so a digit that follows in the text cannot join it, as it could with a hexadecimal
// one.
const EscapeCase kEscapeCases[] = {
    {"a string", "const char* t = \"ＭＳ ゴシック\";\n",
     "const char* t = \"\\202\\154\\202\\162 \\203\\123\\203\\126\\203\\142\\203\\116\";\n"},
    {"a trail byte that is a backslash", "\"表\"", "\"\\225\\134\""},
    {"escapes kept", "\"a\\\"あ\\n\"", "\"a\\\"\\202\\240\\n\""},
    {"comments kept", "// あ \"い\"\n/* う 'え' */ x", "// あ \"い\"\n/* う 'え' */ x"},
    {"u8 strings kept", "u8\"あ\" L\"い\" \"う\"", "u8\"あ\" L\"い\" \"\\202\\244\""},
    {"digit separators are no quotes", "int n = 1'000; const char* s = \"あ\"; char c = '\\'';",
     "int n = 1'000; const char* s = \"\\202\\240\"; char c = '\\'';"},
    {"ASCII raw strings kept", "R\"x(a\"b)x\" \"あ\"", "R\"x(a\"b)x\" \"\\202\\240\""},
};

TEST(LiteralEscaper, EscapesOnlyOrdinaryLiterals) {
    TempFolder folder;
    for (const EscapeCase& c : kEscapeCases) {
        SCOPED_TRACE(c.name);
        folder.write("in.cpp", c.source);
        ToolRun run = runTool(std::string(CP932LIT) + " " + folder.at("in.cpp") + " " + folder.at("out.cpp"));
        ASSERT_EQ(run.status, 0) << run.output;
        std::string out = folder.read("out.cpp");
        // The directive makes later compiler messages name the source file instead of the escaped
        // copy.
        std::string directive = "#line 1 \"" + folder.at("in.cpp") + "\"\n";
        // Must be an ASSERT: it proves the output is at least as long as the directive, and the
        // substr below would throw on a shorter one.
        ASSERT_EQ(out.substr(0, directive.size()), directive);
        EXPECT_EQ(out.substr(directive.size()), c.escaped);
    }
}

TEST(LiteralEscaper, RefusesWhatItCannotEscape) {
    TempFolder folder;
    // A raw string does not interpret escapes, so あ cannot be replaced inside it; the emoji has no
    // CP932 form; the last literal is still open at the end of its line.
    for (const char* source : {"R\"(あ)\"", "\"\xF0\x9F\x98\x80\"", "\"open\n\""}) {
        SCOPED_TRACE(source);
        folder.write("in.cpp", source);
        std::remove(folder.at("out.cpp").c_str());
        ToolRun run = runTool(std::string(CP932LIT) + " " + folder.at("in.cpp") + " " + folder.at("out.cpp"));
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find("in.cpp:1: error"), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(folder.at("out.cpp")));
    }
}

}  // namespace
