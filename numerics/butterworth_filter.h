#pragma once
// Designed digital Butterworth band-pass filter of order N.

class Butterworth_BandPass_Filter {
public:
    Butterworth_BandPass_Filter() = default;
};
