#pragma once

#include <string>

/// Appends exactly what "%14.3f" gives in the C locale, the form of a measurement in the RINEX and ASCII files.
void appendFixed14_3(std::string& text, double value);
