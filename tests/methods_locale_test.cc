// Under a German locale (as the desktop program runs) the methods paragraph is the same text,
// byte for byte: its numbers never ask the locale for a decimal point or a grouping.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>

#include "methods_studies.h"

namespace ratemark {
namespace {

TEST(MethodsLocale, GermanLocaleLeavesTheTextAsItIs) {
    // CTest runs this with LC_ALL=de_DE.UTF-8; the desktop toolkit adopts it just like this
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "de_DE.UTF-8 is not installed";
    const std::locale previous = std::locale::global(std::locale(""));
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1234.5);
    ASSERT_STREQ(probe, "1234,5") << "the locale is not German; the test proves nothing";

    for (const testing::MethodsStudy& study : testing::MethodsStudies()) {
        for (const MethodsLanguage language : {MethodsLanguage::kGerman, MethodsLanguage::kEnglish}) {
            const MethodsOptions options{language, MethodsFormat::kPlain};
            EXPECT_EQ(MethodsText(testing::AnalyseMethodsStudy(study), options),
                      testing::ReadWhole(testing::MethodsGolden(study, options)))
                << study.name << " " << testing::LanguageName(language);
        }
    }
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace ratemark
