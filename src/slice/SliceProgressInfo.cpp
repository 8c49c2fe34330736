/*
 * Converts a stage number and a count within that stage into one overall fraction, using a table
 * of stage weights.
 */
#include "slice/SliceProgressInfo.h"

const char *const ProcedureString[5] = {"optimized", "support", "inset", "skin", "export"};
// Indexed by stage in parallel with the names above, so both tables must keep the same order and
// length.
const double ProcedureTimeFactor[5] = {24.0, 16.0, 28.0, 28.0, 99.0};

void SliceProgressInfo::UpdateNewInfo(int current_, int total_, int stage_, std::string message_)
{
    current = current_;
    total = total_;
    stage = stage_;
    const bool known = stage >= 0 && stage < 5;
    stageName = known ? ProcedureString[stage] : "";
    double before = 0.0;
    for (int i = 0; i < stage && i < 5; ++i)
        before += ProcedureTimeFactor[i];
    double within = 0.0;
    // At 5 of 10 in stage 2 this gives 14 on top of 24 + 16, a fraction of 0.54. The count is not
    // clamped to the total.
    if (known && total > 0)
        within = static_cast<double>(current) / static_cast<double>(total) * ProcedureTimeFactor[stage];
    fraction = (before + within) / 100.0;
    message = std::move(message_);
    notUpdated = false;
}

double SliceProgressInfo::GetStateProgress(int stage)
{
    if (stage < 0)
        return 0.0;
    if (stage > 4)
        return 2.0;
    double sum = 0.0;
    // Includes the stage itself: stage 0 gives 0.24 and stage 4 gives 1.95.
    for (int i = 0; i <= stage; ++i)
        sum += ProcedureTimeFactor[i];
    return sum / 100.0;
}

double SliceProgressInfo::GetTimeFactor(int stage)
{
    if (stage < 0 || stage > 4)
        return 0.0;
    return ProcedureTimeFactor[stage] / 100.0;
}
