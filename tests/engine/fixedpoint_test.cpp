/*
 * Compares appendFixed14_3 with the %14.3f of snprintf for special values and 80000 generated
 * ones, with a fixed seed so that a failure repeats.
 */
#include "fixedpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

TEST(FixedPoint, AgreesWithTheCLibrary) {
    std::vector<double> values{0, -0.0, -0.0001, 0.0625, 0.1875, -999999999.999, 999999999.9996, 1e30, INFINITY, NAN};
    std::mt19937_64 random(1);
    for (int i = 0; i < 20000; ++i) {
        // The shift of 20 to 63 bits spreads the numbers from 44 bits down to one. Ties and their
        // nearest neighbours then show errors in rounding.
        const auto thousandths = static_cast<double>(random() >> (20 + i % 44));
        const double tie = (thousandths + 0.5) / 1000;
        values.insert(values.end(), {tie, -std::nextafter(tie, 0), std::nextafter(tie, 1e99), -thousandths / 997});
    }
    for (const double value : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "|%14.3f", value);
        std::string text = "|";
        appendFixed14_3(text, value);
        ASSERT_EQ(text, expected);
    }
}
