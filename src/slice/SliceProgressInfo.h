#pragma once
// Progress of one slicing run: the running stage, a count within it and the
// overall fraction from fixed stage weights.
#include <string>

// Stage names and weights (percent). The weights add up to 195, so the
// overall fraction passes 1.0 while the print file is being written, which
// the workspace shows as "slice complete, saving".
extern const char *const ProcedureString[5];
extern const double ProcedureTimeFactor[5];

class SliceProgressInfo
{
public:
    // Stores the counts and the stage and computes the fraction; stage must be
    // 0..4 and total positive (otherwise the fraction is that of the stage start).
    void UpdateNewInfo(int current, int total, int stage, std::string message);

    // Cumulative weight through the stage, as a fraction: 0 below stage 0,
    // 2.0 above stage 4.
    static double GetStateProgress(int stage);
    // The stage's weight as a fraction; 0 outside 0..4.
    static double GetTimeFactor(int stage);

    std::string message;
    int current = 0;
    int total = 0;
    int stage = -1;
    std::string stageName;
    double fraction = 0.0;
    bool stageProgressValid = false;
    bool notUpdated = true;
};
