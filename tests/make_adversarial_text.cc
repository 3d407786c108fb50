// Writes an adversarial data text of 50 coders x 999 rows to standard output, for measuring
// ratemark-cli with /usr/bin/time -v:
//   make_adversarial_text random|agree 1-999|1-998|limits [SEED]
// random: every code drawn on its own; agree: coders give the unit's code 9 times in 10.
// 1-999 includes the missing code 999; limits: 500 codes at each end of the 32-bit range.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "adversarial_texts.h"

int main(int argc, char** argv) {
    using namespace ratemark::testing;
    if (argc < 3) {
        std::cerr << "usage: make_adversarial_text random|agree 1-999|1-998|limits [SEED]\n";
        return 2;
    }
    const std::string_view kind = argv[1];
    const std::string_view codes = argv[2];
    const auto seed = static_cast<uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1);
    const std::vector<int32_t> pool = codes == "limits" ? CodesNearLimits(500)
                                      : codes == "1-998" ? CodeRange(1, 998)
                                                         : CodeRange(1, 999);
    const CodeMatrix matrix = kind == "agree" ? MostlyAgreeingCodes(50, 999, pool, 0.9, seed)
                                              : RandomCodes(50, 999, pool, seed);
    std::cout << ToDataText(WithPositiveFirstCode(matrix));
    return 0;
}
