#pragma once
// Display scale factors. They multiply overlay sizes and divide mouse moves;
// the program never changes them from these start values.
extern double DPIX;    // horizontal factor, 1.0
extern double DPIY;    // vertical factor, 1.0
extern double MacDPIX; // extra horizontal factor of the overlay, 1.0
extern double MacDPIY; // extra vertical factor of the overlay, 1.0
extern double ViewDPI; // workspace camera movement per mouse pixel, 0.6
// While false, style sheets are not rescaled.
extern bool isNeedChangeDPI;
