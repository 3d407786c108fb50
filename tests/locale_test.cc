// Under a German locale (as the desktop program runs) the report keeps its decimal point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <regex>
#include <string>

#include "run_fixture.h"

namespace ratemark {
namespace {

TEST(Locale, ReportDecimalPointIsAPointUnderAGermanLocale) {
    // CTest runs this with LC_ALL=de_DE.UTF-8; the desktop toolkit adopts it just like this
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "de_DE.UTF-8 is not installed";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%f", 0.5);
    ASSERT_STREQ(probe, "0,500000") << "the locale is not German; the test proves nothing";

    const auto outcome = ratemark::testing::RunEngine("X Y\n1 1\n1 1\n3 1\n2 1\n2 2\n1 1\n2 2\n1 1\n");
    EXPECT_NE(outcome.report.find("= 85.7143%"), std::string::npos);
    EXPECT_NE(outcome.report.find("kappa (Cohen) = 0.695652"), std::string::npos);
    EXPECT_NE(outcome.report.find("= 75.00%"), std::string::npos);
    EXPECT_FALSE(std::regex_search(outcome.report, std::regex("[0-9],[0-9]")));
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace ratemark
