#pragma once
// Words from the user's data and file names, put into a message that a terminal or a message
// box shows: one message stays one line, and nothing in it moves the cursor, clears the
// screen, sets a colour or a window title.
#include <cstddef>
#include <string>
#include <string_view>

namespace ratemark {

// Every control character (C0 such as line feed and ESC, DEL, and C1 from U+0080 to U+009F,
// which some terminals obey as escape sequences) and every byte that is no UTF-8 is shown as
// "?", as the classic report shows a character it cannot hold; everything else stays byte for
// byte. "?" rather than an escape such as \x1b: an ordinary name reads as it was written, and
// the box and the terminal show the same.
std::string ShownText(std::string_view utf8);

// The same, cut after `maxCharacters` characters with "..." where something was cut.
std::string ShownText(std::string_view utf8, size_t maxCharacters);

}  // namespace ratemark
