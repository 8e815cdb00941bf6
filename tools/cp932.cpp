// UTF-8 to CP932 through iconv.
#include "tools/cp932.h"

#include <iconv.h>

#include <algorithm>

// Cuts UTF-8 text into characters by their lead bytes and passes each through one shared iconv
// descriptor, which is opened and closed once per call.
size_t utf8CharacterLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// One character at a time, so that an unknown one costs only itself.
bool convertToCp932(const std::string& utf8, std::string* out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    bool all = cd != iconv_t(-1);
    for (size_t i = 0; i < utf8.size();) {
        // The clamp keeps a cut-off last character inside the text: lead 0xE3 with one byte left
        // gives n = 1, and iconv rejects it.
        size_t n = std::min(utf8CharacterLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        std::string character = utf8.substr(i, n);
        char buffer[8];
        char* in = character.data();
        char* put = buffer;
        size_t inLeft = n, outLeft = sizeof buffer;
        if (cd != iconv_t(-1) && iconv(cd, &in, &inLeft, &put, &outLeft) != size_t(-1) && inLeft == 0) {
            out->append(buffer, size_t(put - buffer));
        } else {
            *out += '?';
            all = false;
            // Puts the descriptor back in its initial state, so a failed character cannot affect
            // the next.
            if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        i += n;
    }
    if (cd != iconv_t(-1)) iconv_close(cd);
    return all;
}
