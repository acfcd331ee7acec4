#pragma once

/// Dates a GLONASS epoch, which gives only `tk`, the milliseconds of the Moscow day.
///
/// On entry `week` and `secOfWeek` hold a GPS time within a few minutes of the epoch. They receive the epoch's own
/// GPS week and whole second; the fraction of the second is that of `tk`.
void updatetime(int* week, int* secOfWeek, int tk);
